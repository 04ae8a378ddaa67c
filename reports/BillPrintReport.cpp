/*
 * Gives bill reports their shared workings: handing themselves to the program's print or preview
 * device, reading the customer record, and sorting detail records into tables. The customer and
 * detail steps read the same lines, between the first and last record, with the same separator and
 * quote.
 */
#include "reports/BillPrintReport.h"

#include <QDate>
#include <algorithm>

#include "reports/ReportDevices.h"
#include "text/Error.h"
#include "text/LineStore.h"

namespace bp {

void BillPrintReport::Print() {
    const auto print = reportDevices().print;
    if (print == nullptr) throw Error("This program cannot print: it has no printer");
    print(*this);
}

void BillPrintReport::Preview() {
    const auto preview = reportDevices().preview;
    if (preview == nullptr) throw Error("This program cannot preview: it has no preview window");
    preview(*this);
}

// Without a set date each call asks the clock again, so two calls around midnight can differ.
std::string BillPrintReport::printDateYyyymmdd() const {
    if (!printDate_.empty()) return printDate_;
    return QDate::currentDate().toString(QStringLiteral("yyyyMMdd")).toStdString();
}

const LineStore& BillPrintReport::lines() const {
    static const LineStore empty;
    return lines_ ? *lines_ : empty;
}

const std::string& BillPrintReport::line(int index) const { return lines().line(index); }

// The first element bearing the title label's name decides, even if its caption is blank; a
// customer name of blanks adds nothing. With no such element the base class's title is used.
std::string BillPrintReport::jobTitle() const {
    for (const Band& band : report().bands) {
        for (const Element& element : band.elements) {
            if (element.name != titleLabelName()) continue;
            std::string title(trimBlanks(element.caption));
            const std::string_view name = trimBlanks(customerName_);
            if (!name.empty()) title += " " + std::string(name);
            return title;
        }
    }
    return QuickRep::jobTitle();
}

// Read on the first call and kept, so later calls don't parse the lines again.
const CustomerRecord& BillPrintReport::customer() {
    if (!customer_)
        customer_ =
            CustomerRecord::read(lines(), reportKind(), {firstRecord_, lastRecord_, separator_, quote_});
    return *customer_;
}

void BillPrintReport::fillCustomer() {
    const CustomerRecord& record = customer();
    customerIndex_ = record.line();
    const RecordLineScope reading(*this, customerIndex_);
    for (const RecordField& field : record.fields()) applyCustomerField(field);
}

// Both ends of the range count: records 3 to 5 are three lines, and a last below the first gives
// none. A record goes to the first kind of its type, so a second kind with the same type gets
// nothing; types not listed are skipped.
void BillPrintReport::appendDetailRecords(std::initializer_list<DetailRecords> kinds) {
    for (int i = firstRecord_; i <= lastRecord_; ++i) {
        const RecordLineScope reading(*this, i);
        const std::string type = GetRecordType(line(i));
        for (const DetailRecords& kind : kinds) {
            if (type != kind.recordType) continue;
            appendRecordRow(kind.table, line(i), separator_, quote_, kind.value);
            break;
        }
    }
}

std::shared_ptr<MemoryTable> BillPrintReport::newDetailTable(std::string name) {
    auto table = MemoryTable::create(std::move(name));
    tables_.push_back(table);
    return table;
}

// The caller's pointer is cleared last, since erase needs it to find the table in the list. Anyone
// else still holding the table is left with a closed one.
void BillPrintReport::releaseDetailTable(std::shared_ptr<MemoryTable>& table) {
    if (!table) return;
    table->close();
    std::erase(tables_, table);
    table.reset();
}

}  // namespace bp
