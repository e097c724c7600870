#pragma once

#include "runtime/core/ColorTransform.h"
#include "runtime/core/EventDispatcher.h"
#include "runtime/core/Filters.h"
#include "runtime/core/Geometry.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace rt {

class Bitmap;
class DisplayObjectContainer;
class Graphics;
class MovieClip;
class Stage;

/// The 3D look of children placed with z: a camera at `focalLength` in front of the
/// projection centre (in stage coordinates).
struct PerspectiveProjection {
    double fieldOfView = 55; ///< degrees, 0 < fov < 180
    Point projectionCentre{640, 384};

    /// The distance of the eye from the picture plane for a stage of `stageWidth`.
    double focalLength(double stageWidth) const;
};

/// Where a timeline placed this object; used to keep it across frames and remove it when its span ends.
struct TimelinePlacement {
    const DisplayObjectContainer* owner =
        nullptr; ///< the clip whose timeline placed it (a back-link, not owning)
    int layer = 0;
    int span = 0;
    int depth = 0;
    bool detached = false; ///< code re-parented or re-ordered it: the timeline lets it be
};

/// Anything that can sit on the display list. Owned by its parent through a shared pointer.
class DisplayObject : public EventDispatcher {
public:
    DisplayObject() = default;
    ~DisplayObject() override;

    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }

    double x() const { return m_x; }
    double y() const { return m_y; }
    double z() const { return m_z; }
    double scaleX() const { return m_scaleX; }
    double scaleY() const { return m_scaleY; }
    /// Degrees, clockwise, in −180..180.
    double rotation() const { return m_rotation; }
    double alpha() const { return m_alpha; }
    bool visible() const { return m_visible; }
    void setX(double v);
    void setY(double v);
    void setZ(double v);
    void setScaleX(double v);
    void setScaleY(double v);
    void setScale(double v) {
        setScaleX(v);
        setScaleY(v);
    }
    void setRotation(double degrees);
    void setAlpha(double v);
    void setVisible(bool v);
    void setPosition(double x, double y) {
        setX(x);
        setY(y);
    }

    /// Width and height of the bounds in the parent's coordinates; setting one scales the object
    /// (a text field changes its box instead).
    double width() const;
    double height() const;
    virtual void setWidth(double w);
    virtual void setHeight(double h);

    /// The local transform (position, scale, rotation and skew).
    Matrix matrix() const;
    void setMatrix(const Matrix& m);
    /// The transform to the parent's space, with the perspective of a 3D-placed object (z ≠ 0).
    Matrix transformInParent() const;
    /// The transform to stage coordinates, 3D projection included.
    Matrix concatenatedMatrix() const;

    const ColorTransform& colorTransform() const { return m_colorTransform; }
    void setColorTransform(const ColorTransform& ct);
    const FilterList& filters() const { return m_filters; }
    void setFilters(FilterList filters);

    /// The mask: only the parts of this object under the mask's shape are drawn and hit.
    const std::shared_ptr<DisplayObject>& mask() const { return m_mask; }
    void setMask(std::shared_ptr<DisplayObject> mask);
    /// True while this object serves as some object's mask (it is then not drawn itself).
    bool isMask() const { return m_maskUsers > 0; }

    /// The perspective this object gives to its 3D-placed descendants, when set.
    const std::optional<PerspectiveProjection>& perspectiveProjection() const { return m_projection; }
    void setPerspectiveProjection(std::optional<PerspectiveProjection> p);

    /// Lets the drawing code keep this subtree as one cached picture.
    bool cacheAsBitmap() const { return m_cacheAsBitmap; }
    void setCacheAsBitmap(bool v);

    DisplayObjectContainer* parent() const { return m_parent; }
    /// Only the stage says yes.
    virtual bool isStage() const { return false; }
    /// Cheap kind checks for the frame cycle and pointer routing (no dynamic_cast per object).
    virtual DisplayObjectContainer* asContainer() { return nullptr; }
    virtual const DisplayObjectContainer* asContainer() const { return nullptr; }
    virtual const Bitmap* asBitmap() const { return nullptr; }
    /// The object's own vector drawing (shapes and sprites have one), for the drawing code.
    virtual const Graphics* vectorDrawing() const { return nullptr; }
    virtual InteractiveObject* asInteractive() { return nullptr; }
    virtual MovieClip* asMovieClip() { return nullptr; }
    /// The stage when this object is on the display list, else null.
    Stage* stage() const;
    /// The top-most ancestor that is not the stage (the document clip for objects on it).
    DisplayObject* root() const;
    std::shared_ptr<DisplayObject> shared() {
        return std::static_pointer_cast<DisplayObject>(shared_from_this());
    }

    Point localToGlobal(Point local) const;
    Point globalToLocal(Point global) const;
    /// Bounds of this object and its children in the space of `targetSpace` (stage when null).
    Rectangle getBounds(const DisplayObject* targetSpace) const;
    /// Bounds in the object's own space, or none when nothing is drawn.
    std::optional<Rectangle> localBounds() const;

    /// The stage point against the bounds (shapeFlag false) or the drawn shape (true).
    bool hitTestPoint(double stageX, double stageY, bool shapeFlag = false) const;
    /// The stage-space bounding boxes of both objects overlap.
    bool hitTestObject(const DisplayObject& other) const;

    /// The local point hits this object's own drawn content.
    virtual bool hitTestContent(Point) const { return false; }
    /// False when a mask is set and the stage point lies outside its shape.
    bool maskAllows(Point stagePoint) const;

    /// The pointer position in this object's coordinates.
    double mouseX() const;
    double mouseY() const;

    /// Numeric properties by name, for tweens and art: x, y, z, scaleX, scaleY, rotation, alpha,
    /// width, height. Subclasses may add their own.
    virtual std::optional<double> getNumber(std::string_view property) const;
    virtual bool setNumber(std::string_view property, double value);

    const std::optional<TimelinePlacement>& placement() const { return m_placement; }
    void setPlacement(std::optional<TimelinePlacement> p) { m_placement = p; }
    /// True once code set the transform of a timeline child: the timeline stops animating it.
    bool transformScripted() const { return m_transformScripted; }
    /// The timeline's way to set transform and colour without counting as a script change.
    void applyTimelineState(const Matrix& m, double alpha, const ColorTransform& ct);

    /// Increases on every visual change of this object (not of its children).
    std::uint64_t version() const { return m_version; }
    /// Increases on every visual change of this object or of anything below it (children added,
    /// removed or restacked included); drawing caches skip subtrees that kept theirs.
    std::uint64_t treeVersion() const { return m_treeVersion; }
    /// Increases on every change to any display object; lets callers skip work when nothing changed.
    static std::uint64_t changeEpoch() { return s_changeEpoch; }

protected:
    /// Bounds of this object's own content (not children), in local space.
    virtual std::optional<Rectangle> contentBounds() const { return std::nullopt; }
    /// Bounds of content and children in the space given by `toSpace` (local → that space).
    virtual void collectBounds(const Matrix& toSpace, BoundsBuilder& out) const;
    /// Shape test of a local point against content and (for containers) children.
    virtual bool hitTestShape(Point local) const;
    EventDispatcher* eventParent() const override;
    void invalidate();

private:
    friend class DisplayObjectContainer;
    void scriptedChange();
    const PerspectiveProjection& projectionInEffect(Point& centreOut) const;

    std::string m_name;
    double m_x = 0, m_y = 0, m_z = 0;
    double m_scaleX = 1, m_scaleY = 1;
    double m_rotation = 0;
    double m_skew = 0;                            ///< extra turn of the y axis, degrees (only from matrices)
    mutable std::optional<Matrix> m_turnedMatrix; ///< `matrix()` of a turned or skewed object
    double m_alpha = 1;
    bool m_visible = true;
    bool m_cacheAsBitmap = false;
    ColorTransform m_colorTransform;
    FilterList m_filters;
    std::shared_ptr<DisplayObject> m_mask;
    int m_maskUsers = 0;
    std::optional<PerspectiveProjection> m_projection;
    DisplayObjectContainer* m_parent = nullptr;
    std::optional<TimelinePlacement> m_placement;
    bool m_transformScripted = false;
    std::uint64_t m_version = 0;
    std::uint64_t m_treeVersion = 0;
    static inline std::uint64_t s_changeEpoch = 0;
};

/// A display object that can be the target of pointer events.
class InteractiveObject : public DisplayObject {
public:
    InteractiveObject* asInteractive() override { return this; }
    /// False: never a target itself (its children may still be).
    bool mouseEnabled() const { return m_mouseEnabled; }
    void setMouseEnabled(bool v) {
        m_mouseEnabled = v;
        invalidate();
    }

private:
    bool m_mouseEnabled = true;
};

} // namespace rt
