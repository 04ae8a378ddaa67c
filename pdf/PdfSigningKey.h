#pragma once
// The company's signing key and certificate, read once from a PKCS#12 file, and the CMS
// signature it makes: detached, SHA-256, signing certificate included and named in a
// signing-certificate-v2 attribute and no signing time, as a PAdES baseline signature carries
// them (the time claimed goes in the signature dictionary).
#include <ctime>
#include <memory>
#include <string>
#include <string_view>

namespace bp::pdf {

// Most a signature may take in a file: a chain that needs more is refused.
inline constexpr std::size_t kMaxSignatureRoomBytes = 32768;

struct SignerFiles {
    std::string p12Path;
    std::string chainPath;  // PEM certificates beside the key file's; may be empty
};

class PdfSigningKey {
public:
    // Reads the key and proves it once: its certificate must be valid at signingTime, allow
    // signatures and chain to a root among the files' certificates, and a test signature must
    // fit kMaxSignatureRoomBytes. Throws bp::Error with one line saying what is wrong. The
    // passphrase is used here only and never kept.
    PdfSigningKey(const SignerFiles& files, const std::string& passphrase, std::time_t signingTime);
    ~PdfSigningKey();
    PdfSigningKey(const PdfSigningKey&) = delete;
    PdfSigningKey& operator=(const PdfSigningKey&) = delete;

    // DER of a CMS SignedData over data, the data itself left out.
    std::string signDetached(std::string_view data) const;
    // The certificate subject's common name (for messages).
    std::string signerName() const;
    // Bytes to reserve for a signature: the test signature's size with room to spare.
    std::size_t signatureRoom() const { return room_; }

private:
    struct Keys;
    // Makes a test signature and sizes the room from it. Throws bp::Error.
    void proveBySigning(const std::string& path);
    std::unique_ptr<Keys> keys_;
    std::size_t room_ = 0;
};

}  // namespace bp::pdf
