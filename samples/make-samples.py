#!/usr/bin/env python3
"""Writes the bundled sample jobs: samples/statement.txt and samples/confirmation.txt.

The jobs are GBK text with CR LF line breaks, as the host application writes them:
line 0 the report ("1" statement, "0" confirmation), line 1 the output mode ("0" print),
lines 2 and 3 the period start and cut-off date, then one record per line, every field in
double quotes and separated by commas (so amounts carry no thousands commas). All names,
numbers and addresses are invented.

    python3 samples/make-samples.py samples
"""
import os
import sys

sys.dont_write_bytecode = True  # nothing written into the source tree
from jobformat import *  # noqa: E402,F401,F403 (the record layouts)

PERIOD_START, CUTOFF = "20090201", "20090228"
INVESTOR = "980012345678"


def customer():
    """A customer record of 42 fields; field 42, the last, is the fund account."""
    return record_line(record(CUSTOMER, CUSTOMER_FIELDS, {
        CUSTOMER_NUMBER: "C0000312877",
        INVESTOR_TYPE: "0",                                     # individual investor
        ADDRESSEE: "王秀兰",
        ADDRESS: "上海市浦东新区世纪大道1568号中建大厦17楼1702室",
        POSTCODE: "200122",
        ACCOUNT_NAME: "王秀兰",
        NATIONALITY: "中国",
        FUND_ACCOUNT: INVESTOR,
        AGENCY: "招商银行上海分行",
        12: "0",
        IDENTITY_TYPE: "身份证",
        IDENTITY_NUMBER: "310115197803214528",
        PHONE: "021-68881234",
        MOBILE: "13917654321",
        EMAIL: "wangxl@example.com",
        SEX: "女",
        BIRTH_DATE: "19780321",
        OCCUPATION: "会计师",
        OPENING_DATE: "20050315",
        28: "1",
        LAST_FUND_ACCOUNT: INVESTOR,
    }))


FUNDS = [
    ("000001", "华夏成长", "红利再投资", "125340.56", "1.0520", "131858.27", "招商银行", "0.00"),
    ("110003", "易方达50", "现金分红", "48000.00", "0.7315", "35112.00", "工商银行", "12.35"),
    ("202001", "南方稳健", "红利再投资", "9876.54", "1.1230", "11091.35", "直销中心", "0.00"),
    ("519001", "银华优选", "现金分红", "2500.00", "2.4080", "6020.00", "建设银行", "3.10"),
    ("050002", "博时裕富", "现金分红", "15320.18", "0.6641", "10174.13", "招商银行", "0.00"),
]


def holding(fund):
    code, name, dividend, shares, nav, value, agency, income = fund
    return record_line(record(HOLDING, 18, {
        HOLDING_FUND_CODE: code, HOLDING_FUND_NAME: name, HOLDING_FUND_ACCOUNT: INVESTOR,
        DIVIDEND_METHOD: dividend, SHARE_BALANCE: shares, 7: "0.00", 8: "0.00", 9: "0.00",
        NET_VALUE: nav, 11: "0.00", MARKET_VALUE: value, HOLDING_AGENCY: agency,
        14: "0", 15: "0", 16: "0", INCOME: income, HOLDING_DATE: "20090227",
    }))


TRADES = [
    ("20090202", "20090203", "申购", 0, "10000.00", "9505.70", "1.0520", "150.00"),
    ("20090203", "20090204", "赎回", 1, "3657.50", "5000.00", "0.7315", "18.29"),
    ("20090204", "20090205", "申购", 2, "5000.00", "4452.36", "1.1230", "75.00"),
    ("20090205", "20090206", "定期定额申购", 3, "500.00", "207.64", "2.4080", "7.50"),
    ("20090206", "20090209", "转换出", 4, "3320.50", "5000.00", "0.6641", "16.60"),
    ("20090206", "20090209", "转换入", 0, "3303.90", "3140.59", "1.0520", "0.00"),
    ("20090209", "20090210", "分红", 1, "240.00", "0.00", "0.7280", "0.00"),
    ("20090210", "20090211", "申购", 1, "20000.00", "27210.88", "0.7350", "300.00"),
    ("20090211", "20090212", "赎回", 2, "2246.00", "2000.00", "1.1230", "11.23"),
    ("20090212", "20090213", "定期定额申购", 3, "500.00", "205.78", "2.4298", "7.50"),
    ("20090213", "20090216", "申购", 4, "8000.00", "11973.06", "0.6682", "120.00"),
    ("20090216", "20090217", "赎回", 0, "5260.00", "5000.00", "1.0520", "26.30"),
    ("20090217", "20090218", "申购", 2, "3000.00", "2669.88", "1.1236", "45.00"),
    ("20090218", "20090219", "分红", 4, "153.20", "0.00", "0.6650", "0.00"),
    ("20090219", "20090220", "定期定额申购", 3, "500.00", "207.21", "2.4130", "7.50"),
    ("20090220", "20090223", "赎回", 1, "7315.00", "10000.00", "0.7315", "36.58"),
    ("20090223", "20090224", "申购", 0, "6000.00", "5703.42", "1.0520", "90.00"),
    ("20090224", "20090225", "转换出", 2, "1123.00", "1000.00", "1.1230", "5.62"),
    ("20090224", "20090225", "转换入", 4, "1117.38", "1682.55", "0.6641", "0.00"),
    ("20090226", "20090227", "申购", 3, "2000.00", "830.56", "2.4080", "30.00"),
]


def transaction(trade):
    applied, confirmed, kind, fund, amount, shares, nav, fee = trade
    code, name, agency = FUNDS[fund][0], FUNDS[fund][1], FUNDS[fund][6]
    return record_line(record(TRANSACTION, TRANSACTION_FIELDS, {
        APPLIED_DATE: applied, TRANSACTION_FUND_CODE: code, TRANSACTION_FUND_ACCOUNT: INVESTOR,
        CONFIRMED_DATE: confirmed, TRANSACTION_KIND: kind, TRANSACTION_FUND_NAME: name,
        CONFIRMED_AMOUNT: amount, CONFIRMED_SHARES: shares, APPLIED_NET_VALUE: nav,
        TRANSACTION_AGENCY: agency, FEE: fee, RESULT: "成功", 30: "0",
    }))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    holdings = [holding(f) for f in FUNDS]
    trades = [transaction(t) for t in TRADES]
    with open(os.path.join(out, "statement.txt"), "wb") as f:
        f.write(job_bytes(STATEMENT, PRINT, PERIOD_START, CUTOFF, [customer()] + holdings + trades))
    with open(os.path.join(out, "confirmation.txt"), "wb") as f:
        f.write(job_bytes(CONFIRMATION, PRINT, PERIOD_START, CUTOFF, [customer()] + holdings))


if __name__ == "__main__":
    main()
