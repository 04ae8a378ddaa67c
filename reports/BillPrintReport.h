#pragma once
// What the job driver needs of a report object: the seven inputs, Print, Preview, release.
// Both report classes derive from it; it holds the inputs and the detail tables of the runs.
#include <exception>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "job/CustomerRecord.h"
#include "layout/MemoryTable.h"
#include "layout/QuickRep.h"
#include "reports/DetailRows.h"
#include "text/RecordFields.h"

namespace bp {

class LineStore;
class WrappingTextBox;

class JobReport {
public:
    virtual ~JobReport() = default;
    // The seven inputs, set in this order by the driver.
    virtual void setFieldSeparator(char separator) = 0;
    virtual void setQuoteChar(char quote) = 0;
    virtual void setPeriodStart(std::string periodStart) = 0;
    virtual void setCutoffDate(std::string cutoffDate) = 0;
    virtual void setLineStore(const LineStore* lines) = 0;  // lent, never changed
    virtual void setFirstRecordIndex(int index) = 0;
    virtual void setLastRecordIndex(int index) = 0;

    virtual void Print() = 0;
    virtual void Preview() = 0;
};

class BillPrintReport : public QuickRep, public JobReport {
public:
    void setFieldSeparator(char separator) override {
        separator_ = separator;
        customer_.reset();
    }
    void setQuoteChar(char quote) override {
        quote_ = quote;
        customer_.reset();
    }
    void setPeriodStart(std::string periodStart) override { periodStart_ = std::move(periodStart); }
    void setCutoffDate(std::string cutoffDate) override { cutoffDate_ = std::move(cutoffDate); }
    void setLineStore(const LineStore* lines) override {
        lines_ = lines;
        customer_.reset();
    }
    void setFirstRecordIndex(int index) override {
        firstRecord_ = index;
        customer_.reset();
    }
    void setLastRecordIndex(int index) override {
        lastRecord_ = index;
        customer_.reset();
    }

    // One run to the CUPS default destination with a progress window (when a display is
    // present); returns at once, raising no event, when CUPS has no default destination.
    void Print() override;
    // The preview window, maximised; returns when it has been closed. Throws without a display.
    void Preview() override;

    // The print date is today's date unless fixed (export archives are rebuilt exactly).
    void setPrintDate(std::string yyyymmdd) { printDate_ = std::move(yyyymmdd); }
    std::string printDateYyyymmdd() const;

    int customerIndex() const { return customerIndex_; }
    // The job's customer record, read once for these inputs: the labels, the manifest and the
    // password all take it from here. Throws bp::Error (kNoCustomerRecord) when there is none.
    const CustomerRecord& customer();
    virtual ReportKind reportKind() const = 0;

    // The document's title and the customer's name: "开放式基金交易对账单 王秀兰".
    std::string jobTitle() const override;

    // The job-file line (numbered from 0) whose record was being read when an error left the
    // report, or -1 when no record was being read: a failure report can name the line.
    int failedRecordLine() const { return recordLine_; }

protected:
    // Marks a record line as being read for the scope's life; an error that leaves the scope
    // leaves the mark, so it still names the line when the error is reported.
    class RecordLineScope {
    public:
        RecordLineScope(BillPrintReport& report, int line)
            : report_(report), errorsBefore_(std::uncaught_exceptions()) {
            report_.recordLine_ = line;
        }
        ~RecordLineScope() {
            if (std::uncaught_exceptions() == errorsBefore_) report_.recordLine_ = -1;
        }
        RecordLineScope(const RecordLineScope&) = delete;
        RecordLineScope& operator=(const RecordLineScope&) = delete;

    private:
        BillPrintReport& report_;
        int errorsBefore_;
    };

    explicit BillPrintReport(WrappingTextBox& memoText) : memoText_(memoText) {}

    // The label that prints the document's title.
    virtual std::string_view titleLabelName() const = 0;

    const LineStore& lines() const;  // an empty store before setLineStore
    const std::string& line(int index) const;

    // Hands each field of the customer record that the document reads to applyCustomerField.
    // A job without one is refused (kNoCustomerRecord): its customer labels would print their
    // template placeholders.
    void fillCustomer();
    virtual void applyCustomerField(const RecordField& field) = 0;

    // The detail records of one record type, the table they become rows of, and how each field
    // is stored.
    struct DetailRecords {
        std::string_view recordType;
        MemoryTable& table;
        FieldValue value;
    };
    // Appends one row for every record line of the range whose type one of the kinds names,
    // in the order of the job file.
    void appendDetailRecords(std::initializer_list<DetailRecords> kinds);

    // A new detail table; the report keeps it until AfterPrint or its own release.
    std::shared_ptr<MemoryTable> newDetailTable(std::string name);
    // Closes and frees a table made by newDetailTable (AfterPrint).
    void releaseDetailTable(std::shared_ptr<MemoryTable>& table);

    char separator_ = ',';
    char quote_ = '"';
    std::string periodStart_;
    std::string cutoffDate_;
    const LineStore* lines_ = nullptr;
    int firstRecord_ = kFirstRecordIndex;
    int lastRecord_ = -1;
    int customerIndex_ = 0;
    std::string customerName_;  // as the customer record gives it, for the job title
    WrappingTextBox& memoText_;

private:
    std::string printDate_;
    std::optional<CustomerRecord> customer_;
    int recordLine_ = -1;
    std::vector<std::shared_ptr<MemoryTable>> tables_;  // every table made, freed with the report
};

// Line 0 "1" selects the statement class, anything else the confirmation.
// Bytes of the identity number kept at each end where a document prints it masked.
inline constexpr int kIdentityKeptChars = 3;

inline constexpr std::string_view kStatementClass = "TfrmBillPrintJJJYDZD";
inline constexpr std::string_view kConfirmationClass = "TfrmBillPrintJJZHQRS";

// Creates a report object of the named class; its template is loaded.
std::unique_ptr<BillPrintReport> createReport(std::string_view className, WrappingTextBox& memoText);

}  // namespace bp
