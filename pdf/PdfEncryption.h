#pragma once
// The standard security handler of PDF 2.0 (revision 6): AES-256 with a random file key that
// the user and owner passwords each unlock. Every string and stream of an object is encrypted
// with the file key itself and a fresh random IV; the /Encrypt dictionary carries the keys
// wrapped for each password.
//
//   PdfEncryption lock(userPassword, ownerPassword, PdfPermissions::PrintAndAccessibility);
//   file << lock.encryptedString(object, "(text)") ...; lock.dictionary();
#include <array>
#include <memory>
#include <string>
#include <string_view>

struct evp_cipher_ctx_st;

namespace bp::pdf {

enum class PdfPermissions {
    // Printing (at any quality) and text extraction for accessibility; no changes, no copying.
    PrintAndAccessibility,
};

class PdfEncryption {
public:
    // Passwords as UTF-8; longer than 127 bytes they are cut there, as readers do.
    // Throws bp::Error when a password is empty or the random source fails.
    PdfEncryption(std::string_view userPassword, std::string_view ownerPassword, PdfPermissions permissions);
    ~PdfEncryption();
    PdfEncryption(PdfEncryption&&) noexcept;
    PdfEncryption& operator=(PdfEncryption&&) noexcept;

    // 16 random IV bytes, then the data in AES-256-CBC with PKCS#7 padding. Revision 6 uses
    // the file key for every object, so the object number does not enter.
    std::string encrypt(std::string_view data) const;
    // A hex string <...> holding text encrypted.
    std::string encryptedString(std::string_view text) const;

    // The /Encrypt dictionary, itself never encrypted.
    std::string dictionary() const;
    // The /P value.
    int permissionBits() const { return permissions_; }

private:
    using Key = std::array<unsigned char, 32>;

    struct CipherContextDeleter {
        void operator()(evp_cipher_ctx_st* context) const;
    };

    Key fileKey_{};
    std::string u_, ue_, o_, oe_, perms_;
    int permissions_ = 0;
    // One document is written by one thread, so its streams share a context keyed once.
    std::unique_ptr<evp_cipher_ctx_st, CipherContextDeleter> streams_;
};

}  // namespace bp::pdf
