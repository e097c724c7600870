#pragma once

#include "runtime/core/Event.h"

namespace rt::net {

/// Sent by a loader before its COMPLETE or IO_ERROR event, with the HTTP status of the answer
/// (0 when no answer came: refused connection, timeout, refused URL).
class HttpStatusEvent : public Event {
public:
    static constexpr const char* HTTP_STATUS = "httpStatus";

    explicit HttpStatusEvent(int status) : Event(HTTP_STATUS), m_status(status) {}
    int status() const { return m_status; }

private:
    int m_status;
};

} // namespace rt::net
