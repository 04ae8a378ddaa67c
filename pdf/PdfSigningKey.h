#pragma once
// The company's signing key and certificate, read once from a PKCS#12 file, and the CMS
// signature it makes: detached, SHA-256, signing certificate included and named in a
// signing-certificate-v2 attribute and no signing time, as a PAdES baseline signature carries
// them (the time claimed goes in the signature dictionary).
#include <ctime>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

namespace bp::pdf {

class TimestampAuthority;
struct ValidationData;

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

    // From now on each signature carries a time stamp of its value from `authority` (an
    // unsigned signature-time-stamp attribute: PAdES B-T). A test signature with its time stamp
    // sizes the room again. Throws bp::Error when the authority fails or the room would be too
    // large.
    void timestampWith(std::unique_ptr<TimestampAuthority> authority);

    // DER of a CMS SignedData over the pieces one after the other, the data itself left out;
    // time-stamped when asked. Throws bp::Error.
    std::string signDetached(std::initializer_list<std::string_view> pieces) const;
    // What a verifier needs to check the signatures after the chain's authorities are gone
    // (PAdES B-LT): the signer's certificate and chain, and an OCSP response for each that names
    // a responder; for the signer's, ocspUrl's when given. Throws bp::Error when a responder
    // cannot be reached or its answer does not hold.
    ValidationData validationData(const std::string& ocspUrl) const;
    // The certificate subject's common name (for messages).
    std::string signerName() const;
    // Bytes to reserve for a signature: the test signature's size with room to spare.
    std::size_t signatureRoom() const { return room_; }

private:
    struct Keys;
    // Makes a test signature and sizes the room from it. Throws bp::Error.
    void proveBySigning(const std::string& path);
    // What makes the signatures a room is sized for: the text before the key file's name, and
    // the name (bytes; empty when the text says it all).
    struct RoomSource {
        std::string before;
        std::string path;
    };
    // The room for a signature of `size` bytes. Throws bp::Error naming `source` when too large.
    void sizeRoom(std::size_t size, const RoomSource& source);
    std::unique_ptr<Keys> keys_;
    std::unique_ptr<TimestampAuthority> timestamps_;
    std::size_t room_ = 0;
};

}  // namespace bp::pdf
