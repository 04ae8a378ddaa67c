#pragma once
// The customer record's fields (record type "1") that both documents read alike, by number as
// RecordFields counts them. A field that differs between the documents is named in its report's
// header.

namespace bp {

inline constexpr int kAddresseeNameField = 4;
inline constexpr int kAddressField = 5;
inline constexpr int kPostcodeField = 6;
inline constexpr int kAccountNameField = 7;
inline constexpr int kIdentityNumberField = 14;
inline constexpr int kEmailField = 17;

}  // namespace bp
