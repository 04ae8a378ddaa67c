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
    std::string email;
};

// Throws bp::Error ("The job has no customer record") when the job has none.
CustomerFacts customerFactsOf(const LineStore& lines, char separator, char quote);

// The identity number for the manifest, UTF-8: none of the characters a password comes from.
std::string maskedIdentity(const CustomerFacts& facts);

}  // namespace bp::exporter
