#pragma once
// Owning handles for OpenSSL's objects, each freed by its own function.
#include <openssl/cms.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <memory>
#include <string>

namespace bp::pdf {

template <auto Free>
struct OpenSslDeleter {
    template <typename T>
    void operator()(T* pointer) const {
        Free(pointer);
    }
};

inline void freeCertificates(STACK_OF(X509) * certificates) { sk_X509_pop_free(certificates, X509_free); }

using CertificateHandle = std::unique_ptr<X509, OpenSslDeleter<X509_free>>;
using CertificatesHandle = std::unique_ptr<STACK_OF(X509), OpenSslDeleter<freeCertificates>>;
using KeyHandle = std::unique_ptr<EVP_PKEY, OpenSslDeleter<EVP_PKEY_free>>;
using CmsHandle = std::unique_ptr<CMS_ContentInfo, OpenSslDeleter<CMS_ContentInfo_free>>;
using Pkcs12Handle = std::unique_ptr<PKCS12, OpenSslDeleter<PKCS12_free>>;

// OpenSSL's own reason for the last failure, for a message; the error queue is cleared.
std::string openSslReason();

}  // namespace bp::pdf
