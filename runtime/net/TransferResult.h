#pragma once

#include <cstdint>
#include <string>

namespace rt::net {

using TransferId = std::uint64_t;

/// Why a load failed; carried as the `errorId` of the IO_ERROR event.
enum class LoadFailure : int {
    None = 0,
    /// The server answered with a status of 400 or more.
    HttpStatus,
    /// Nothing listens there, or the connection broke.
    CouldNotConnect,
    HostNotFound,
    Timeout,
    /// The answer went past the request's `maxAnswerBytes`.
    TooLarge,
    /// Not an http or https URL (also a redirect to another scheme).
    SchemeNotAllowed,
    BadUrl,
    /// The TLS handshake or the certificate check failed.
    Tls,
    /// The answer arrived but the decoder did not take it as a picture.
    NotAPicture,
    Other,
};

/// A short English name of the failure ("timeout").
const char* describe(LoadFailure failure);

/// The outcome of one transfer, handed to its loader from `Network::poll`.
struct TransferResult {
    TransferId id = 0;
    /// The last HTTP status received, 0 when none.
    int status = 0;
    std::string body;
    LoadFailure failure = LoadFailure::None;
    /// For failures: what went wrong, for people (URLs without their query).
    std::string errorText;
    /// False for results that did not come over the network (bytes handed in directly).
    bool fromNetwork = true;
};

} // namespace rt::net
