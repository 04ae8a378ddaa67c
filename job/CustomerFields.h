#pragma once
// The customer record's fields (record type "1"), by number as RecordFields counts them: those
// both documents read alike, then those of one document only.

namespace bp {

inline constexpr int kAddresseeNameField = 4;
inline constexpr int kAddressField = 5;
inline constexpr int kPostcodeField = 6;
inline constexpr int kAccountNameField = 7;
inline constexpr int kIdentityNumberField = 14;
inline constexpr int kEmailField = 17;

// The statement's fund account, read only as the line's last field.
inline constexpr int kStatementFundAccountField = 42;

// The customer record's fields only the confirmation reads.
inline constexpr int kConfirmationFundAccountField = 10;
inline constexpr int kConfirmationAgencyField = 11;
inline constexpr int kConfirmationIdentityTypeField = 13;
inline constexpr int kConfirmationPhoneField = 15;
inline constexpr int kConfirmationMobileField = 16;
inline constexpr int kConfirmationEmailField = kEmailField;
inline constexpr int kConfirmationOpeningDateField = 27;

}  // namespace bp
