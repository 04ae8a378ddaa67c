#pragma once
// The company's signing key and certificate, read once from a PKCS#12 file, and the CMS
// signature it makes: detached, SHA-256, signing certificate included and named in a
// signing-certificate-v2 attribute and no signing time, as a PAdES baseline signature carries
// them (the time claimed goes in the signature dictionary).
#include <memory>
#include <string>
#include <string_view>

namespace bp::exporter {

class PdfSigningKey {
public:
    // Throws bp::Error when the file cannot be read, the passphrase is wrong or it holds no
    // key with its certificate. The passphrase is used here only and never kept.
    PdfSigningKey(const std::string& p12Path, const std::string& passphrase);
    ~PdfSigningKey();
    PdfSigningKey(const PdfSigningKey&) = delete;
    PdfSigningKey& operator=(const PdfSigningKey&) = delete;

    // DER of a CMS SignedData over data, the data itself left out.
    std::string signDetached(std::string_view data) const;
    // The certificate subject's common name (for messages).
    std::string signerName() const;

private:
    struct Keys;
    std::unique_ptr<Keys> keys_;
};

}  // namespace bp::exporter
