#!/usr/bin/env python3
"""Writes realistic job files (GBK, CR LF) for benchmarks and batch tests.

  gen-jobs.py DIR N                 N typical statements (a customer, 5 holdings, 20 transactions)
  gen-jobs.py DIR N --confirmation  N confirmations (a customer, 5 holdings)
  gen-jobs.py DIR 1 --transactions 10000   one large statement
"""
import argparse
import os
import random

SURNAMES = "王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗"
GIVEN = "伟芳娜秀英敏静丽强磊军洋勇艳杰娟涛明超秀兰霞平刚桂英"
CITIES = ["上海市浦东新区", "北京市朝阳区", "广州市天河区", "深圳市南山区", "杭州市西湖区"]
ROADS = ["世纪大道", "建国路", "天河北路", "科技园南路", "文三路"]
FUNDS = [("000001", "华夏成长"), ("110022", "易方达消费"), ("161725", "招商白酒"),
         ("519674", "银河创新"), ("260108", "景顺新兴"), ("000961", "天弘沪深300")]
AGENCIES = ["直销中心", "工商银行", "招商银行", "建设银行", "天天基金"]
TYPES = ["申购", "赎回", "分红", "认购", "转换入", "转换出"]


def quoted(fields, sep=",", quote='"'):
    return sep.join(quote + f + quote for f in fields)


def customer(rng, index):
    name = rng.choice(SURNAMES) + "".join(rng.choice(GIVEN) for _ in range(rng.randint(1, 2)))
    fields = [""] * 42
    fields[0] = "1"
    fields[3] = name
    fields[4] = "%s%s%d号%d室" % (rng.choice(CITIES), rng.choice(ROADS), rng.randint(1, 999),
                                rng.randint(101, 2505))
    fields[5] = "%06d" % rng.randint(100000, 999999)
    fields[6] = name
    fields[9] = "%012d" % (index + 1)
    fields[10] = rng.choice(AGENCIES)
    fields[12] = "身份证"
    fields[13] = "%017d%s" % (rng.randint(10**16, 10**17 - 1), rng.choice("0123456789X"))
    fields[14] = "021-%08d" % rng.randint(0, 10**8 - 1)
    fields[15] = "13%09d" % rng.randint(0, 10**9 - 1)
    fields[16] = "investor%d@example.com" % index
    fields[26] = "20%02d%02d%02d" % (rng.randint(0, 8), rng.randint(1, 12), rng.randint(1, 28))
    fields[41] = "%012d" % (index + 1)
    return quoted(fields)


def holding(rng):
    code, name = rng.choice(FUNDS)
    fields = [""] * 20
    fields[0] = "2"
    fields[1] = code
    fields[2] = name
    fields[4] = rng.choice(["红利再投资", "现金分红"])
    shares = rng.uniform(100, 500000)
    nav = rng.uniform(0.5, 5)
    fields[5] = "%.2f" % shares
    fields[9] = "%.4f" % nav
    fields[11] = "%.2f" % (shares * nav)
    fields[12] = rng.choice(AGENCIES)
    fields[16] = "%.2f" % rng.uniform(0, 1000)
    return quoted(fields)


def transaction(rng):
    code, name = rng.choice(FUNDS)
    fields = [""] * 30
    fields[0] = "3"
    day = rng.randint(1, 27)
    fields[1] = "200902%02d" % day
    fields[6] = "200902%02d" % (day + 1)
    fields[8] = rng.choice(TYPES)
    fields[10] = name
    amount = rng.uniform(1000, 100000)
    nav = rng.uniform(0.5, 5)
    fields[12] = "%.2f" % amount
    fields[13] = "%.2f" % (amount / nav)
    fields[15] = "%.4f" % nav
    fields[16] = rng.choice(AGENCIES)
    fields[23] = "%.2f" % (amount * 0.015)
    fields[27] = "成功"
    fields[29] = code
    return quoted(fields)


def job(rng, index, statement, holdings, transactions):
    lines = ["1" if statement else "0", "0", "20090201", "20090228", customer(rng, index)]
    lines += [holding(rng) for _ in range(holdings)]
    if statement:
        lines += [transaction(rng) for _ in range(transactions)]
    return "\r\n".join(lines) + "\r\n"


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
    args = parser.parse_args()
    os.makedirs(args.dir, exist_ok=True)
    rng = random.Random(args.seed)
    for i in range(args.count):
        text = job(rng, i, not args.confirmation, args.holdings, args.transactions)
        path = os.path.join(args.dir, "%s%05d.txt" % (args.prefix, i))
        with open(path, "wb") as f:
            f.write(text.encode("gbk"))


if __name__ == "__main__":
    main()
