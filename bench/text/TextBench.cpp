// Speed of the text functions every record line and label goes through.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/common/RecordLine.h"
#include "text/Gbk.h"
#include "text/LineSplitter.h"
#include "text/RecordFields.h"
#include "text/ValueFormatters.h"

namespace {

// A customer record as the host writes it: 42 fields, names, address, identity number,
// dates, the fund account last.
std::string customerRecord() {
    // These 27 literals are the varied part of the record; the loop after them adds "备注27" to
    // "备注40", numbered by the size at that moment, until there are 41 fields.
    std::vector<std::string> fields = {"1",
                                       "0000123456",
                                       "01",
                                       "上海浦东发展银行股份有限公司第一营业部",
                                       "上海市浦东新区陆家嘴环路1000号恒生银行大厦（近银城中路）35楼3501室",
                                       "200120",
                                       "张三丰",
                                       "021-68881234",
                                       "13912345678",
                                       "021-68885678",
                                       "zhang.sanfeng@example.com",
                                       "0",
                                       "身份证",
                                       "310101198001011234",
                                       "1",
                                       "个人",
                                       "中国",
                                       "20090101",
                                       "本科",
                                       "工程师",
                                       "上海",
                                       "浦东",
                                       "0",
                                       "1",
                                       "00",
                                       "A",
                                       "20050315"};
    while (fields.size() < 41) fields.push_back("备注" + std::to_string(fields.size()));
    // Must come after the padding loop: it stops at 41 fields, so this one lands at index 41 as
    // the 42nd and last. A literal added above only shortens the padding, as long as the list
    // stays within 41.
    fields.push_back("880012345678");
    return bench::recordLine(fields);
}

// A transaction record: 30 fields of codes, dates and amounts.
std::string transactionRecord() {
    // Four amounts, such as "12,345.67", contain the comma that the benchmark passes as separator,
    // and the field before the last is empty, so the line holds more than plain comma-free values.
    std::vector<std::string> fields = {"3",
                                       "20091015",
                                       "110022",
                                       "易方达消费行业股票",
                                       "申购",
                                       "20091016",
                                       "12,345.67",
                                       "1.2345",
                                       "10,000.00",
                                       "15.00",
                                       "0.00",
                                       "8,088.12",
                                       "确认成功",
                                       "上海浦东发展银行",
                                       "0000123456",
                                       "880012345678",
                                       "T20091015000123",
                                       "人民币",
                                       "前端",
                                       "0.15%",
                                       "1",
                                       "0",
                                       "0.00",
                                       "0.00",
                                       "10,015.00",
                                       "20091017",
                                       "柜台",
                                       "9999",
                                       "",
                                       "备注"};
    return bench::recordLine(fields);
}

// The line is built once before the loop, so the timing covers the split and the destruction of
// its result, not the making of the record.
void BM_SplitCustomerRecord(benchmark::State& state) {
    const std::string line = customerRecord();
    for (auto _ : state) benchmark::DoNotOptimize(bp::SplitRecordFields(line, ',', '"'));
    // The product of the signed iteration count and the unsigned size is cast back to the signed
    // type the call takes. Set after the loop, it turns the time into bytes per second, which
    // makes records of different lengths comparable.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * line.size()));
}
BENCHMARK(BM_SplitCustomerRecord);

void BM_SplitTransactionRecord(benchmark::State& state) {
    const std::string line = transactionRecord();
    for (auto _ : state) benchmark::DoNotOptimize(bp::SplitRecordFields(line, ',', '"'));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * line.size()));
}
BENCHMARK(BM_SplitTransactionRecord);

void BM_FormatAmount(benchmark::State& state) {
    // The inputs differ in form: grouped thousands, a negative, a small fraction, three decimals
    // and an exponent. The reported time is therefore an average over the mix, not the cost of one
    // form.
    const std::string amounts[] = {"12,345.67", "-1234.5", "0.005", "1234567.891", "1e3"};
    std::size_t i = 0;
    // The index cycles through the array, so with i at 7 it takes element 2, "0.005". The 5 must
    // match the number of amounts: a larger one would read past the end, a smaller one would skip
    // entries.
    for (auto _ : state) benchmark::DoNotOptimize(bp::FormatAmount(amounts[i++ % 5]));
}
BENCHMARK(BM_FormatAmount);

// A 60-character Chinese address in memoText, as both reports split the address.
void BM_SplitChineseAddress(benchmark::State& state) {
    // Converted to GBK outside the loop, so the conversion is not timed.
    const std::string address = bp::utf8ToGbk(
        "新疆维吾尔自治区乌鲁木齐市天山区解放南路（人民广场东侧）中山路街道办事处"
        "幸福里小区第十二号楼三单元十一层一一零二号房间。");
    bp::WrappingTextBox memo = bp::makeMemoTextBox();
    for (auto _ : state) {
        // The box is reused across passes, so it is emptied first; each pass then works on this
        // one address alone.
        memo.clear();
        memo.addLine(address);
        // Both lines are read within the timed loop, so the wrapping is counted whether the box
        // does it on adding or on reading.
        benchmark::DoNotOptimize(memo.line(0));
        benchmark::DoNotOptimize(memo.line(1));
    }
}
BENCHMARK(BM_SplitChineseAddress);

void BM_WrapName(benchmark::State& state) {
    // The name has 19 Chinese characters, 38 bytes in GBK at two bytes each.
    const std::string name = bp::utf8ToGbk("上海浦东发展银行股份有限公司第一营业部");
    const bp::ReportFont font{QStringLiteral("新宋体"), 9, false, bp::ReportFont::kGb2312Charset};
    std::vector<std::string> lines;
    for (auto _ : state) {
        // The vector is shared by all passes to reuse its storage, and emptied so that one pass's
        // lines don't carry over into the next.
        lines.clear();
        bp::WrapToWidth(name, 111, font, lines);
        benchmark::DoNotOptimize(lines.data());
    }
}
BENCHMARK(BM_WrapName);

}  // namespace
