/*
 * Maps each load failure to a short fixed text for messages; the strings are literals, so callers
 * never free them.
 */
#include "runtime/net/TransferResult.h"

namespace rt::net {

const char* describe(LoadFailure failure) {
    switch (failure) {
    case LoadFailure::None:
        return "none";
    case LoadFailure::HttpStatus:
        return "HTTP error status";
    case LoadFailure::CouldNotConnect:
        return "could not connect";
    case LoadFailure::HostNotFound:
        return "host not found";
    case LoadFailure::Timeout:
        return "timeout";
    case LoadFailure::TooLarge:
        return "answer too large";
    case LoadFailure::SchemeNotAllowed:
        return "scheme not allowed";
    case LoadFailure::BadUrl:
        return "malformed URL";
    case LoadFailure::Tls:
        return "TLS failure";
    case LoadFailure::NotAPicture:
        return "not a picture";
    // Other shares the final return with values outside the enum. Having no default label lets
    // compilers warn when a new enumerator is not handled.
    case LoadFailure::Other:
        break;
    }
    return "transfer failed";
}

} // namespace rt::net
