/*
 * Keeps a display object's place, look and mask, and works out where it lies on the stage. Changes
 * end in invalidate(), which raises the version counters on the object and its ancestors. matrix()
 * builds the local transform from the stored parts, transformInParent() adds perspective for an
 * object with depth, and concatenatedMatrix() chains these up to the top of the tree; getBounds(),
 * the hit tests and the pointer position rest on that chain. Changes made by script are told apart
 * from timeline steps by a flag that applyTimelineState() puts back.
 */
#include "runtime/core/DisplayObject.h"

#include "runtime/core/DisplayObjectContainer.h"
#include "runtime/core/Stage.h"

#include <cmath>
#include <numbers>

namespace rt {

namespace {

constexpr double kRadians = std::numbers::pi / 180.0;

double normalisedDegrees(double degrees) {
    // The remainder lies between -180 and 180, so 270 becomes -90; -180 is then turned into 180 to
    // give that angle a single form.
    double r = std::remainder(degrees, 360.0);
    if (r == -180.0)
        r = 180.0;
    return r;
}

} // namespace

double PerspectiveProjection::focalLength(double stageWidth) const {
    // The clamp keeps the tangent finite and above zero. A field of view of 90 on a stage 1280
    // wide gives 640.
    const double fov = std::clamp(fieldOfView, 0.1, 179.9);
    return stageWidth / 2.0 / std::tan(fov * kRadians / 2.0);
}

DisplayObject::~DisplayObject() {
    // The mask may live on through other owners, so this object's use of it must be taken off its
    // count.
    if (m_mask)
        --m_mask->m_maskUsers;
}

// Returns from the calling setter when nothing changes, which spares the caches. `value` is
// evaluated twice on a change, so it must have no side effects.
#define RT_SET_TRANSFORM(member, value)                                                                      \
    do {                                                                                                     \
        if (member == (value))                                                                               \
            return;                                                                                          \
        member = (value);                                                                                    \
        scriptedChange();                                                                                    \
    } while (false)

void DisplayObject::setX(double v) {
    RT_SET_TRANSFORM(m_x, v);
}
void DisplayObject::setY(double v) {
    RT_SET_TRANSFORM(m_y, v);
}
void DisplayObject::setZ(double v) {
    RT_SET_TRANSFORM(m_z, v);
}
void DisplayObject::setScaleX(double v) {
    RT_SET_TRANSFORM(m_scaleX, v);
}
void DisplayObject::setScaleY(double v) {
    RT_SET_TRANSFORM(m_scaleY, v);
}
void DisplayObject::setRotation(double degrees) {
    RT_SET_TRANSFORM(m_rotation, normalisedDegrees(degrees));
}
void DisplayObject::setAlpha(double v) {
    RT_SET_TRANSFORM(m_alpha, v);
}

#undef RT_SET_TRANSFORM

void DisplayObject::setVisible(bool v) {
    if (m_visible == v)
        return;
    m_visible = v;
    invalidate();
}

// m_version counts this object's own changes, while m_treeVersion also rises on every ancestor, so
// a parent can tell that something below it changed.
void DisplayObject::invalidate() {
    ++m_version;
    ++s_changeEpoch;
    ++m_treeVersion;
    for (DisplayObject* o = m_parent; o; o = o->parent())
        ++o->m_treeVersion;
}

// Drops the cached matrix, which matrix() would otherwise go on returning. Only an object with a
// placement is marked as scripted.
void DisplayObject::scriptedChange() {
    m_turnedMatrix.reset();
    m_transformScripted = m_placement.has_value();
    invalidate();
}

Matrix DisplayObject::matrix() const {
    // Without turn or skew the matrix is plain scale and position, so the cache is bypassed.
    if (m_rotation == 0 && m_skew == 0)
        return {m_scaleX, 0, 0, m_scaleY, m_x, m_y};
    if (!m_turnedMatrix) // the turn costs a sine and a cosine; keep it until the transform changes
        m_turnedMatrix = compose({m_x, m_y, m_scaleX, m_scaleY, m_rotation * kRadians, m_skew * kRadians});
    return *m_turnedMatrix;
}

// The parts are what is stored; matrix() puts them together again. The parts from decompose() are
// in radians, the fields in degrees.
void DisplayObject::setMatrix(const Matrix& m) {
    const TransformParts p = decompose(m);
    m_x = p.x;
    m_y = p.y;
    m_scaleX = p.scaleX;
    m_scaleY = p.scaleY;
    m_rotation = normalisedDegrees(p.rotation / kRadians);
    m_skew = p.skew / kRadians;
    scriptedChange();
}

void DisplayObject::applyTimelineState(const Matrix& m, double alpha, const ColorTransform& ct) {
    // A still keyframe state changes nothing, so cached pictures of the object stay valid.
    if (m == matrix() && alpha == m_alpha && ct == m_colorTransform)
        return;
    // setMatrix() ends in scriptedChange(), which may raise the flag, so the old value is put back
    // afterwards: a timeline step must not count as a change by script.
    const bool scripted = m_transformScripted;
    setMatrix(m);
    m_alpha = alpha;
    m_colorTransform = ct;
    m_transformScripted = scripted;
    invalidate();
}

const PerspectiveProjection& DisplayObject::projectionInEffect(Point& centreOut) const {
    static const PerspectiveProjection kDefault;
    // Starts at the parent, so an object's own projection affects what is inside it, not the
    // object itself; the nearest ancestor that has one wins.
    for (const DisplayObject* p = m_parent; p; p = p->m_parent) {
        if (p->m_projection) {
            // The centre is given in the projecting object's space.
            centreOut = p->localToGlobal(p->m_projection->projectionCentre);
            return *p->m_projection;
        }
    }
    if (const Stage* s = stage())
        centreOut = {s->stageWidth() / 2.0, s->stageHeight() / 2.0};
    else
        centreOut = kDefault.projectionCentre;
    return kDefault;
}

Matrix DisplayObject::transformInParent() const {
    const Matrix local = matrix();
    if (m_z == 0 || !m_parent)
        return local;
    // A flat object at depth z seen through the perspective is scaled about the projection centre.
    Point centre;
    const PerspectiveProjection& projection = projectionInEffect(centre);
    const Stage* s = stage();
    const double focal = projection.focalLength(s ? s->stageWidth() : 1280.0);
    // With a focal length of 640, z = 640 gives half size and z = -320 gives double. The lower
    // limit keeps the factor positive and finite for an object at or behind the eye.
    const double k = focal / std::max(focal + m_z, 1e-6);
    const Matrix parentToStage = m_parent->concatenatedMatrix();
    const auto stageToParent = parentToStage.inverted();
    // A parent transform without an inverse offers no way back from the stage, so the perspective
    // is left out.
    if (!stageToParent)
        return local;
    const Matrix perspective = Matrix::translation(centre.x, centre.y) * Matrix::scaling(k, k) *
                               Matrix::translation(-centre.x, -centre.y);
    // Read from right to left: into the parent, onto the stage, scaled about the centre, then back
    // into the parent. The way back cancels out when concatenatedMatrix() applies the parents
    // again.
    return *stageToParent * perspective * parentToStage * local;
}

Matrix DisplayObject::concatenatedMatrix() const {
    Matrix m = transformInParent();
    for (const DisplayObject* p = m_parent; p; p = p->m_parent) {
        // An ancestor with depth needs its own perspective, which its plain matrix() lacks; its
        // concatenatedMatrix() also covers everything above it, so the walk ends here.
        if (p->m_z != 0)
            return p->concatenatedMatrix() * m;
        m = p->matrix() * m;
    }
    return m;
}

void DisplayObject::setColorTransform(const ColorTransform& ct) {
    if (m_colorTransform == ct)
        return;
    m_colorTransform = ct;
    scriptedChange();
}

void DisplayObject::setFilters(FilterList filters) {
    m_filters = std::move(filters);
    invalidate();
}

void DisplayObject::setMask(std::shared_ptr<DisplayObject> mask) {
    if (m_mask == mask)
        return;
    // An object serving as a mask is not drawn itself, so both masks change how they look.
    if (m_mask) {
        // A count, not a flag, because several objects may share one mask.
        --m_mask->m_maskUsers;
        m_mask->invalidate();
    }
    m_mask = std::move(mask);
    if (m_mask) {
        ++m_mask->m_maskUsers;
        m_mask->invalidate();
    }
    invalidate();
}

void DisplayObject::setPerspectiveProjection(std::optional<PerspectiveProjection> p) {
    m_projection = p;
    invalidate();
}

void DisplayObject::setCacheAsBitmap(bool v) {
    if (m_cacheAsBitmap == v)
        return;
    m_cacheAsBitmap = v;
    invalidate();
}

Stage* DisplayObject::stage() const {
    const DisplayObject* top = this;
    while (top->m_parent)
        top = top->m_parent;
    return top->isStage() ? static_cast<Stage*>(const_cast<DisplayObject*>(top)) : nullptr;
}

// Gives the topmost object below the stage, or the top of the tree when it is not on a stage.
DisplayObject* DisplayObject::root() const {
    const DisplayObject* o = this;
    while (o->m_parent && !o->m_parent->isStage())
        o = o->m_parent;
    return const_cast<DisplayObject*>(o);
}

EventDispatcher* DisplayObject::eventParent() const {
    return m_parent;
}

Point DisplayObject::localToGlobal(Point local) const {
    return concatenatedMatrix().apply(local);
}

// A transform without an inverse gives a default Point.
Point DisplayObject::globalToLocal(Point global) const {
    const auto inverse = concatenatedMatrix().inverted();
    return inverse ? inverse->apply(global) : Point{};
}

void DisplayObject::collectBounds(const Matrix& toSpace, BoundsBuilder& out) const {
    if (const auto content = contentBounds())
        out.add(toSpace.apply(*content));
}

std::optional<Rectangle> DisplayObject::localBounds() const {
    BoundsBuilder bb;
    collectBounds(Matrix{}, bb);
    return bb.result();
}

// Goes by way of the stage and then into the target's space. With a null target the result stays
// in stage coordinates.
Rectangle DisplayObject::getBounds(const DisplayObject* targetSpace) const {
    Matrix toSpace = concatenatedMatrix();
    if (targetSpace) {
        if (const auto inverse = targetSpace->concatenatedMatrix().inverted())
            toSpace = *inverse * toSpace;
    }
    BoundsBuilder bb;
    collectBounds(toSpace, bb);
    if (auto r = bb.result())
        return *r;
    // An object with nothing to show still has a place: an empty rectangle at its origin.
    const Point origin = toSpace.apply(Point{});
    return {origin.x, origin.y, 0, 0};
}

// Measured in the parent's space, so scale and turn count: content of 100 by 50 turned by 90
// degrees is 50 wide.
double DisplayObject::width() const {
    BoundsBuilder bb;
    collectBounds(transformInParent(), bb);
    const auto r = bb.result();
    return r ? r->width : 0;
}

double DisplayObject::height() const {
    BoundsBuilder bb;
    collectBounds(transformInParent(), bb);
    const auto r = bb.result();
    return r ? r->height : 0;
}

void DisplayObject::setWidth(double w) {
    const auto local = localBounds();
    // Without content of some width no scale could reach the wanted size, so the call changes
    // nothing.
    if (!local || local->width <= 0)
        return;
    const double current = width();
    // At a scale of 0 there is no current width to divide by, so the scale comes from the unscaled
    // content.
    if (current <= 0) {
        setScaleX(w / local->width);
        return;
    }
    // An unturned object at scale 2 that is 200 wide gets scale 0.5 when asked for 50.
    setScaleX(m_scaleX * w / current);
}

void DisplayObject::setHeight(double h) {
    const auto local = localBounds();
    if (!local || local->height <= 0)
        return;
    const double current = height();
    if (current <= 0) {
        setScaleY(h / local->height);
        return;
    }
    setScaleY(m_scaleY * h / current);
}

bool DisplayObject::hitTestShape(Point local) const {
    return hitTestContent(local);
}

// hitTestPoint() asks the mask's own mask in turn, so a masked mask lets through only what both
// cover.
bool DisplayObject::maskAllows(Point stagePoint) const {
    return !m_mask || m_mask->hitTestPoint(stagePoint.x, stagePoint.y, true);
}

bool DisplayObject::hitTestPoint(double stageX, double stageY, bool shapeFlag) const {
    const Point p{stageX, stageY};
    // Without the flag the bounding box alone decides, and the mask is not asked.
    if (!shapeFlag)
        return getBounds(nullptr).contains(p);
    return maskAllows(p) && hitTestShape(globalToLocal(p));
}

// Compares boxes on the stage, so two objects can hit while their shapes do not touch.
bool DisplayObject::hitTestObject(const DisplayObject& other) const {
    return getBounds(nullptr).intersects(other.getBounds(nullptr));
}

double DisplayObject::mouseX() const {
    const Stage* s = stage();
    return globalToLocal(s ? s->pointer() : Point{}).x;
}

double DisplayObject::mouseY() const {
    const Stage* s = stage();
    return globalToLocal(s ? s->pointer() : Point{}).y;
}

std::optional<double> DisplayObject::getNumber(std::string_view property) const {
    if (property == "x")
        return m_x;
    if (property == "y")
        return m_y;
    if (property == "z")
        return m_z;
    if (property == "scaleX")
        return m_scaleX;
    if (property == "scaleY")
        return m_scaleY;
    if (property == "rotation")
        return m_rotation;
    if (property == "alpha")
        return m_alpha;
    if (property == "width")
        return width();
    if (property == "height")
        return height();
    return std::nullopt;
}

// Uses the setters, so their checks and invalidation apply. True means the name is known, even if
// the value changed nothing.
bool DisplayObject::setNumber(std::string_view property, double value) {
    if (property == "x")
        setX(value);
    else if (property == "y")
        setY(value);
    else if (property == "z")
        setZ(value);
    else if (property == "scaleX")
        setScaleX(value);
    else if (property == "scaleY")
        setScaleY(value);
    else if (property == "rotation")
        setRotation(value);
    else if (property == "alpha")
        setAlpha(value);
    else if (property == "width")
        setWidth(value);
    else if (property == "height")
        setHeight(value);
    else
        return false;
    return true;
}

} // namespace rt
