#!/usr/bin/env python3
"""Writes realistic job files (GBK, CR LF) for benchmarks and batch tests.

  gen-jobs.py DIR N                 N typical statements (a customer, 5 holdings, 20 transactions)
  gen-jobs.py DIR N --confirmation  N confirmations (a customer, 5 holdings)
  gen-jobs.py DIR 1 --transactions 10000   one large statement
  gen-jobs.py DIR 1 --preview       jobs that ask for the preview window instead of the printer
"""
import argparse
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "samples"))
sys.dont_write_bytecode = True  # nothing written into the source tree
import jobformat as jf  # noqa: E402 (the record layouts, shared with the samples)

SURNAMES = "王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗"
GIVEN = "伟芳娜秀英敏静丽强磊军洋勇艳杰娟涛明超秀兰霞平刚桂英"
CITIES = ["上海市浦东新区", "北京市朝阳区", "广州市天河区", "深圳市南山区", "杭州市西湖区"]
ROADS = ["世纪大道", "建国路", "天河北路", "科技园南路", "文三路"]
FUNDS = [("000001", "华夏成长"), ("110022", "易方达消费"), ("161725", "招商白酒"),
         ("519674", "银河创新"), ("260108", "景顺新兴"), ("000961", "天弘沪深300")]
AGENCIES = ["直销中心", "工商银行", "招商银行", "建设银行", "天天基金"]
TYPES = ["申购", "赎回", "分红", "认购", "转换入", "转换出"]


def customer(rng, index):
    name = rng.choice(SURNAMES) + "".join(rng.choice(GIVEN) for _ in range(rng.randint(1, 2)))
    address = "%s%s%d号%d室" % (rng.choice(CITIES), rng.choice(ROADS), rng.randint(1, 999),
                              rng.randint(101, 2505))
    postcode = "%06d" % rng.randint(100000, 999999)
    agency = rng.choice(AGENCIES)
    identity = "%017d%s" % (rng.randint(10**16, 10**17 - 1), rng.choice("0123456789X"))
    phone = "021-%08d" % rng.randint(0, 10**8 - 1)
    mobile = "13%09d" % rng.randint(0, 10**9 - 1)
    opened = "20%02d%02d%02d" % (rng.randint(0, 8), rng.randint(1, 12), rng.randint(1, 28))
    return jf.record_line(jf.record(jf.CUSTOMER, jf.CUSTOMER_FIELDS, {
        jf.ADDRESSEE: name, jf.ADDRESS: address, jf.POSTCODE: postcode, jf.ACCOUNT_NAME: name,
        jf.FUND_ACCOUNT: "%012d" % (index + 1), jf.AGENCY: agency, jf.IDENTITY_TYPE: "身份证",
        jf.IDENTITY_NUMBER: identity, jf.PHONE: phone, jf.MOBILE: mobile,
        jf.EMAIL: "investor%d@example.com" % index, jf.OPENING_DATE: opened,
        jf.LAST_FUND_ACCOUNT: "%012d" % (index + 1),
    }))


def holding(rng):
    code, name = rng.choice(FUNDS)
    dividend = rng.choice(["红利再投资", "现金分红"])
    shares = rng.uniform(100, 500000)
    nav = rng.uniform(0.5, 5)
    agency = rng.choice(AGENCIES)
    income = rng.uniform(0, 1000)
    return jf.record_line(jf.record(jf.HOLDING, 20, {
        jf.HOLDING_FUND_CODE: code, jf.HOLDING_FUND_NAME: name, jf.DIVIDEND_METHOD: dividend,
        jf.SHARE_BALANCE: "%.2f" % shares, jf.NET_VALUE: "%.4f" % nav,
        jf.MARKET_VALUE: "%.2f" % (shares * nav), jf.HOLDING_AGENCY: agency,
        jf.INCOME: "%.2f" % income,
    }))


def transaction(rng):
    code, name = rng.choice(FUNDS)
    day = rng.randint(1, 27)
    kind = rng.choice(TYPES)
    amount = rng.uniform(1000, 100000)
    nav = rng.uniform(0.5, 5)
    agency = rng.choice(AGENCIES)
    return jf.record_line(jf.record(jf.TRANSACTION, jf.TRANSACTION_FIELDS, {
        jf.APPLIED_DATE: "200902%02d" % day, jf.CONFIRMED_DATE: "200902%02d" % (day + 1),
        jf.TRANSACTION_KIND: kind, jf.TRANSACTION_FUND_NAME: name,
        jf.CONFIRMED_AMOUNT: "%.2f" % amount, jf.CONFIRMED_SHARES: "%.2f" % (amount / nav),
        jf.APPLIED_NET_VALUE: "%.4f" % nav, jf.TRANSACTION_AGENCY: agency,
        jf.FEE: "%.2f" % (amount * 0.015), jf.RESULT: "成功", 30: code,
    }))


def job(rng, index, statement, holdings, transactions, mode):
    records = [customer(rng, index)] + [holding(rng) for _ in range(holdings)]
    if statement:
        records += [transaction(rng) for _ in range(transactions)]
    report = jf.STATEMENT if statement else jf.CONFIRMATION
    return jf.job_text(report, mode, "20090201", "20090228", records)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("dir")
    parser.add_argument("count", type=int)
    parser.add_argument("--confirmation", action="store_true")
    parser.add_argument("--holdings", type=int, default=5)
    parser.add_argument("--transactions", type=int, default=20)
    parser.add_argument("--prefix", default="job")
    parser.add_argument("--seed", type=int, default=2009)
    parser.add_argument("--preview", action="store_true")
    args = parser.parse_args()
    os.makedirs(args.dir, exist_ok=True)
    rng = random.Random(args.seed)
    for i in range(args.count):
        mode = jf.PREVIEW if args.preview else jf.PRINT
        text = job(rng, i, not args.confirmation, args.holdings, args.transactions, mode)
        path = os.path.join(args.dir, "%s%05d.txt" % (args.prefix, i))
        with open(path, "wb") as f:
            f.write(text.encode("gbk"))


if __name__ == "__main__":
    main()
