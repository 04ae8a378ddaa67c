#pragma once
// What the mail and archive systems need to know of a job's customer, read from its customer
// record the way the reports find it.
#include <string>

namespace bp {
class LineStore;
}

namespace bp::exporter {

enum class ReportKind { Statement, Confirmation };

struct CustomerFacts {
    ReportKind kind = ReportKind::Confirmation;
    // GBK, as in the job file.
    std::string name;
    std::string fundAccount;
    std::string identityNumber;  // whole: for the password only, never written out
    std::string email;           // confirmations only
};

CustomerFacts customerFactsOf(const LineStore& lines, char separator, char quote);

// The user password of --user-password id-last6: the identity number's last six characters,
// as UTF-8. Throws bp::Error when the record has none or a shorter one.
std::string lastSixOfIdentity(const CustomerFacts& facts);

// The identity number as the documents print it (middle starred); a number too short to keep
// anything hidden is starred whole.
std::string maskedIdentity(const CustomerFacts& facts);

}  // namespace bp::exporter
