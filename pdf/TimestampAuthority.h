#pragma once
// RFC 3161 time-stamp tokens from a time-stamping authority, for the signature time-stamp a
// PAdES B-T signature carries: the authority signs the hash of the signature value and the time,
// so the signature is known to have existed before the signer's certificate expired.
#include <string>
#include <string_view>

namespace bp::pdf {

class TimestampAuthority {
public:
    // url: http:// only.
    explicit TimestampAuthority(std::string url);

    // The DER of a time-stamp token (a CMS ContentInfo) over SHA-256 of `data`. The answer is
    // checked: granted, a token whose imprint is that hash and whose nonce is the request's.
    // Throws bp::Error "The time-stamping authority URL ..." with what is wrong.
    std::string tokenFor(std::string_view data) const;

    const std::string& url() const { return url_; }

private:
    std::string url_;
};

}  // namespace bp::pdf
