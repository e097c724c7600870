/*
 * Serves HTTPS with a certificate that no authority has signed and checks that UrlLoader ends in a
 * Tls failure before any request reaches the server.
 */
#include "LoopbackServer.h"
#include "NetTestSupport.h"
#include "runtime/net/Network.h"
#include "runtime/net/UrlLoader.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

namespace rt::net {
namespace {

/// A key and a certificate for 127.0.0.1 that it signs itself: no authority vouches for it.
struct SelfSigned {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();

    SelfSigned() {
        // The subject is also set as issuer, which makes the certificate self-signed. Signing
        // comes last because the signature covers all the fields set before it.
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Valid from an hour ago until an hour ahead, so its dates are no ground for refusal.
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        X509_set_issuer_name(cert, name);
        X509_sign(cert, key, EVP_sha256());
    }
    ~SelfSigned() {
        X509_free(cert);
        EVP_PKEY_free(key);
    }
    // The destructor frees both pointers, so a copy would free them twice.
    SelfSigned(const SelfSigned&) = delete;
    SelfSigned& operator=(const SelfSigned&) = delete;
};

TEST(UrlLoaderTlsTest, CertificateNoAuthorityVouchesForIsRefused) {
    // Declared before the server, so the key and certificate outlive it.
    SelfSigned identity;
    ASSERT_NE(identity.key, nullptr);
    auto tls = std::make_unique<httplib::SSLServer>(identity.cert, identity.key);
    ASSERT_TRUE(tls->is_valid());
    test::LoopbackServer server(std::move(tls));
    Network network;

    auto loader = std::make_shared<UrlLoader>(network);
    auto log = test::record(*loader);
    loader->load(UrlRequest(server.url("/text", "https")));
    ASSERT_TRUE(test::pollUntil(network, [&] { return log->finished(); }));
    // Only the last event is checked, so the test does not fix what comes before it.
    EXPECT_EQ(log->events.back(), "ioError");
    EXPECT_EQ(log->failure, LoadFailure::Tls);
    EXPECT_TRUE(loader->data().empty());
    EXPECT_TRUE(server.requests().empty()) << "nothing may be sent over an unverified connection";
}

} // namespace
} // namespace rt::net
