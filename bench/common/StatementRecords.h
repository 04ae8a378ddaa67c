/*
 * Fills fixed-size field lists by index and passes them to recordLine for quoting and conversion.
 * The first field, 1, 2 or 3, tells the three kinds of record apart. The same i gives the same
 * bytes on every run.
 */
#pragma once
// The records of a typical statement job, as the host writes them (GBK, comma separated): the
// customer, holding number i and transaction number i.
#include <string>
#include <vector>

#include "bench/common/RecordLine.h"

namespace bench {

inline std::string customerRecord() {
    // Entries left unset still come out as empty quoted fields, so each value keeps its position
    // on the line.
    std::vector<std::string> fields(42);
    fields[0] = "1";
    fields[3] = "王秀英";
    fields[4] = "上海市浦东新区世纪大道100号2501室";
    fields[5] = "200120";
    fields[6] = "王秀英";
    fields[9] = "000000012345";
    fields[10] = "直销中心";
    fields[12] = "身份证";
    fields[13] = "310101198001011234";
    fields[14] = "021-68881234";
    fields[15] = "13912345678";
    fields[16] = "investor@example.com";
    fields[26] = "20050315";
    fields[41] = "000000012345";
    return recordLine(fields);
}

inline std::string holdingRecord(int i) {
    std::vector<std::string> fields(20);
    fields[0] = "2";
    fields[1] = "11002" + std::to_string(i);
    fields[2] = "易方达消费行业";
    fields[4] = i % 2 ? "红利再投资" : "现金分红";
    // For i = 2 this gives "14345.67"; the decimals are fixed text, so no rounding enters.
    fields[5] = std::to_string(12345 + 1000 * i) + ".67";
    fields[9] = "1.2345";
    fields[11] = std::to_string(15240 + 1234 * i) + ".02";
    fields[12] = "招商银行";
    fields[16] = "12.50";
    return recordLine(fields);
}

inline std::string transactionRecord(int i) {
    std::vector<std::string> fields(30);
    // Stays within 10 to 27, two digits and a real February day; i = 18 wraps back to 10.
    const std::string day = std::to_string(10 + i % 18);
    fields[0] = "3";
    fields[1] = "200902" + day;
    fields[6] = "200902" + day;
    fields[8] = i % 3 ? "申购" : "赎回";
    fields[10] = "华夏成长";
    fields[12] = std::to_string(10000 + 37 * i) + ".00";
    fields[13] = std::to_string(8100 + 29 * i) + ".12";
    fields[15] = "1.2345";
    fields[16] = "工商银行";
    fields[23] = "15.00";
    fields[27] = "成功";
    fields[29] = "000001";
    return recordLine(fields);
}

}  // namespace bench
