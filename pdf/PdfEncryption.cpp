/*
 * Encrypts a PDF's strings and streams with AES-256 under a random file key, and builds the
 * dictionary that lets either password recover that key. The constructor does the slow work once:
 * it hashes both passwords, wraps the file key under each, encrypts the permissions and keys a
 * cipher context. encrypt() then reuses that context, changing only the IV. The user entries must
 * be made before the owner's, whose hashes take u_ as input.
 */
#include "pdf/PdfEncryption.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

#include "text/Error.h"
#include "text/HexDigits.h"

namespace bp::pdf {
namespace {

constexpr std::size_t kMaxPasswordBytes = 127;
constexpr std::size_t kSaltBytes = 8;
constexpr std::size_t kBlock = 16;
constexpr int kMinRounds = 64;

// Bit positions (from 1) of the /P value.
constexpr unsigned kPrint = 1u << 2;
constexpr unsigned kModify = 1u << 3;
constexpr unsigned kCopy = 1u << 4;
constexpr unsigned kAnnotate = 1u << 5;
constexpr unsigned kFillForms = 1u << 8;
constexpr unsigned kAccessibility = 1u << 9;
constexpr unsigned kAssemble = 1u << 10;
constexpr unsigned kPrintHighQuality = 1u << 11;
constexpr unsigned kReservedMustBeZero = 0b11;

struct CipherDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using Cipher = std::unique_ptr<EVP_CIPHER_CTX, CipherDeleter>;

enum class Padding { None, Pkcs7 };

// The buffer has a spare block because PKCS7 adds 1 to 16 bytes. With Padding::None the data must
// be a multiple of 16 bytes, or the final call fails and this throws.
std::string cipher(const EVP_CIPHER* type, const unsigned char* key, const unsigned char* iv,
                   std::string_view data, Padding padding) {
    Cipher context(EVP_CIPHER_CTX_new());
    std::string out(data.size() + kBlock, '\0');
    int written = 0, last = 0;
    auto* to = reinterpret_cast<unsigned char*>(out.data());
    if (!context || EVP_EncryptInit_ex(context.get(), type, nullptr, key, iv) != 1 ||
        EVP_CIPHER_CTX_set_padding(context.get(), padding == Padding::Pkcs7 ? 1 : 0) != 1 ||
        EVP_EncryptUpdate(context.get(), to, &written, reinterpret_cast<const unsigned char*>(data.data()),
                          static_cast<int>(data.size())) != 1 ||
        EVP_EncryptFinal_ex(context.get(), to + written, &last) != 1) {
        throw Error("Cannot encrypt the PDF");
    }
    out.resize(static_cast<std::size_t>(written) + static_cast<std::size_t>(last));
    return out;
}

std::string randomBytes(std::size_t count) {
    std::string out(count, '\0');
    // Without this check a failed call could leave the zeroed buffer to serve as key, salt or IV.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(count)) != 1)
        throw Error("Cannot get random bytes to encrypt the PDF");
    return out;
}

// Counts bytes, not characters, so the limit can fall inside a multi-byte character.
std::string_view cut(std::string_view password) { return password.substr(0, kMaxPasswordBytes); }

std::string hex(std::string_view bytes) { return "<" + hexDigits(bytes, HexCase::Upper) + ">"; }

// The view points into key, so a temporary must be copied within the same expression, as the
// constructor does.
std::string_view bytesOf(const std::array<unsigned char, 32>& key) {
    return {reinterpret_cast<const char*>(key.data()), key.size()};
}

// A 32-byte key wrapped with a password's intermediate key: AES-256, no padding, zero IV.
std::string wrapKey(const std::array<unsigned char, 32>& wrapping, std::string_view fileKey) {
    const unsigned char zeroIv[kBlock] = {};
    return cipher(EVP_aes_256_cbc(), wrapping.data(), zeroIv, fileKey, Padding::None);
}

// Hash algorithm 2.B of revision 6: SHA-256/384/512 rounds over AES-128, slow on purpose
// against guessing.
std::array<unsigned char, 32> revision6Hash(std::string_view password, std::string_view salt,
                                            std::string_view userKey);

}  // namespace

namespace {

std::array<unsigned char, 32> revision6Hash(std::string_view password, std::string_view salt,
                                            std::string_view userKey) {
    // Contexts and digests made once: the rounds are the whole cost of a password.
    static const EVP_MD* const kDigests[3] = {EVP_sha256(), EVP_sha384(), EVP_sha512()};
    Cipher aes(EVP_CIPHER_CTX_new());
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> digest(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!aes || !digest) throw Error("Cannot encrypt the PDF");
    unsigned char k[EVP_MAX_MD_SIZE];
    unsigned kLength = 0;
    // The salt enters only this first hash; the rounds carry it on through k. userKey is empty for
    // the user password and the 48 bytes of u_ for the owner's.
    const std::string first = std::string(password) + std::string(salt) + std::string(userKey);
    if (EVP_Digest(first.data(), first.size(), k, &kLength, kDigests[0], nullptr) != 1)
        throw Error("Cannot encrypt the PDF");
    std::string k1, e;
    for (int round = 0;; ++round) {
        const std::size_t once = password.size() + kLength + userKey.size();
        // 64 copies make the length a multiple of 16 whatever the parts measure, so no padding or
        // final call is needed: a 10-byte password, 32-byte digest and 48-byte user key give 64 *
        // 90 = 5760 bytes, or 360 blocks.
        k1.resize(64 * once);
        e.resize(k1.size());
        for (std::size_t copy = 0; copy < 64; ++copy) {
            char* at = k1.data() + copy * once;
            std::copy(password.begin(), password.end(), at);
            std::copy(k, k + kLength, at + password.size());
            std::copy(userKey.begin(), userKey.end(), at + password.size() + kLength);
        }
        auto* ebytes = reinterpret_cast<unsigned char*>(e.data());
        // The digest in k has at least 32 bytes in every round, enough for a 16-byte key and a
        // 16-byte IV.
        int written = 0;
        if (EVP_EncryptInit_ex(aes.get(), EVP_aes_128_cbc(), nullptr, k, k + 16) != 1 ||
            EVP_CIPHER_CTX_set_padding(aes.get(), 0) != 1 ||
            EVP_EncryptUpdate(aes.get(), ebytes, &written, reinterpret_cast<const unsigned char*>(k1.data()),
                              static_cast<int>(k1.size())) != 1)
            throw Error("Cannot encrypt the PDF");
        // The first 16 bytes, as one big-endian number modulo 3, choose the next digest. Their sum
        // has the same remainder because 256 modulo 3 is 1.
        unsigned sum = 0;
        for (std::size_t i = 0; i < 16; ++i) sum += ebytes[i];
        if (EVP_DigestInit_ex(digest.get(), kDigests[sum % 3], nullptr) != 1 ||
            EVP_DigestUpdate(digest.get(), ebytes, e.size()) != 1 ||
            EVP_DigestFinal_ex(digest.get(), k, &kLength) != 1)
            throw Error("Cannot encrypt the PDF");
        // Round 64 is the last if the final byte is at most 32, round 65 if at most 33, and so on.
        // Even a byte of 255 passes at round 287, so the loop must end.
        if (round + 1 >= kMinRounds && ebytes[e.size() - 1] <= static_cast<unsigned>(round + 1 - 32)) break;
    }
    std::array<unsigned char, 32> out{};
    std::copy(k, k + 32, out.begin());
    return out;
}

}  // namespace

PdfEncryption::PdfEncryption(std::string_view userPassword, std::string_view ownerPassword,
                             PdfPermissions permissions) {
    (void)permissions;  // one set so far
    if (userPassword.empty() || ownerPassword.empty()) throw Error("A PDF password is empty");
    const std::string user(cut(userPassword)), owner(cut(ownerPassword));
    const std::string key = randomBytes(fileKey_.size());
    std::copy(key.begin(), key.end(), fileKey_.begin());

    // The first 8 bytes salt the hash that checks the password, the other 8 the hash that wraps
    // the file key. Both follow the 32-byte hash in u_, 48 bytes in all, so a reader can repeat
    // the two.
    const std::string userSalts = randomBytes(2 * kSaltBytes);
    const std::string_view userValidation(userSalts.data(), kSaltBytes);
    const std::string_view userKeySalt(userSalts.data() + kSaltBytes, kSaltBytes);
    u_ = std::string(bytesOf(revision6Hash(user, userValidation, {}))) + userSalts;
    ue_ = wrapKey(revision6Hash(user, userKeySalt, {}), key);

    const std::string ownerSalts = randomBytes(2 * kSaltBytes);
    const std::string_view ownerValidation(ownerSalts.data(), kSaltBytes);
    const std::string_view ownerKeySalt(ownerSalts.data() + kSaltBytes, kSaltBytes);
    o_ = std::string(bytesOf(revision6Hash(owner, ownerValidation, u_))) + ownerSalts;
    // Wraps the same file key as ue_, so either password opens the same data.
    oe_ = wrapKey(revision6Hash(owner, ownerKeySalt, u_), key);

    const unsigned withheld = kModify | kCopy | kAnnotate | kFillForms | kAssemble | kReservedMustBeZero;
    const unsigned bits = ~withheld | kPrint | kPrintHighQuality | kAccessibility;
    // The bits come to 0xFFFFFAC4, which /P shows as the signed number -1340.
    permissions_ = static_cast<int>(bits);
    std::string perms;
    // Lowest byte first: C4 FA FF FF. The four 0xff bytes that follow extend the value to 64 bits.
    for (int shift = 0; shift < 32; shift += 8) perms += static_cast<char>((bits >> shift) & 0xff);
    perms += "\xff\xff\xff\xff";
    perms += "Tadb";  // T: metadata is encrypted too
    // Completes the 16 bytes of one AES block, which ECB without padding needs.
    perms += randomBytes(4);
    perms_ = cipher(EVP_aes_256_ecb(), fileKey_.data(), nullptr, perms, Padding::None);

    // Keyed without an IV, which encrypt() supplies on each call; padding stays at OpenSSL's
    // default, PKCS7.
    streams_.reset(EVP_CIPHER_CTX_new());
    if (!streams_ ||
        EVP_EncryptInit_ex(streams_.get(), EVP_aes_256_cbc(), nullptr, fileKey_.data(), nullptr) != 1)
        throw Error("Cannot encrypt the PDF");
}

PdfEncryption::~PdfEncryption() = default;
PdfEncryption::PdfEncryption(PdfEncryption&&) noexcept = default;
PdfEncryption& PdfEncryption::operator=(PdfEncryption&&) noexcept = default;

void PdfEncryption::CipherContextDeleter::operator()(evp_cipher_ctx_st* context) const {
    EVP_CIPHER_CTX_free(context);
}

// Gives the IV followed by the ciphertext: 20 bytes become 16 + 32 = 48, and empty data still
// becomes 32. The context behind streams_ changes although the method is const, so calls on one
// object must not overlap.
std::string PdfEncryption::encrypt(std::string_view data) const {
    std::string out = randomBytes(kBlock);
    out.resize(kBlock + data.size() + kBlock);
    auto* iv = reinterpret_cast<const unsigned char*>(out.data());
    auto* to = reinterpret_cast<unsigned char*>(out.data()) + kBlock;
    int written = 0, last = 0;
    // Only the IV changes between streams; the key schedule made once is kept.
    if (EVP_EncryptInit_ex(streams_.get(), nullptr, nullptr, nullptr, iv) != 1 ||
        EVP_EncryptUpdate(streams_.get(), to, &written, reinterpret_cast<const unsigned char*>(data.data()),
                          static_cast<int>(data.size())) != 1 ||
        EVP_EncryptFinal_ex(streams_.get(), to + written, &last) != 1)
        throw Error("Cannot encrypt the PDF");
    out.resize(kBlock + static_cast<std::size_t>(written + last));
    return out;
}

std::string PdfEncryption::encryptedString(std::string_view text) const { return hex(encrypt(text)); }

// These strings do not go through encryptedString(), because a reader needs them to get the key in
// the first place.
std::string PdfEncryption::dictionary() const {
    return "<< /Filter /Standard /V 5 /R 6 /Length 256 /CF << /StdCF << /CFM /AESV3 /AuthEvent "
           "/DocOpen /Length 32 >> >> /StmF /StdCF /StrF /StdCF /O " +
           hex(o_) + " /U " + hex(u_) + " /OE " + hex(oe_) + " /UE " + hex(ue_) + " /P " +
           std::to_string(permissions_) + " /Perms " + hex(perms_) + " /EncryptMetadata true >>";
}

}  // namespace bp::pdf
