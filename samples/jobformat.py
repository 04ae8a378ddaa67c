"""The job file as the host application writes it, for the sample and benchmark generators.

GBK text with CR LF line breaks: line 0 the report ("1" statement, "0" confirmation), line 1 the
output mode ("0" print, "1" preview), lines 2 and 3 the period start and cut-off date, then one
record per line, every field quoted and separated. Fields are numbered from 1 as the reports
number them; field 1 is the record type.
"""

CUSTOMER, HOLDING, TRANSACTION = "1", "2", "3"
STATEMENT, CONFIRMATION = "1", "0"
PRINT, PREVIEW = "0", "1"

# Customer record: 42 fields, the last repeating the fund account.
CUSTOMER_FIELDS = 42
CUSTOMER_NUMBER = 2
INVESTOR_TYPE = 3
ADDRESSEE = 4
ADDRESS = 5
POSTCODE = 6
ACCOUNT_NAME = 7
NATIONALITY = 9
FUND_ACCOUNT = 10
AGENCY = 11
IDENTITY_TYPE = 13
IDENTITY_NUMBER = 14
PHONE = 15
MOBILE = 16
EMAIL = 17
SEX = 18
BIRTH_DATE = 19
OCCUPATION = 20
OPENING_DATE = 27
LAST_FUND_ACCOUNT = 42

# Holding record.
HOLDING_FUND_CODE = 2
HOLDING_FUND_NAME = 3
HOLDING_FUND_ACCOUNT = 4
DIVIDEND_METHOD = 5
SHARE_BALANCE = 6
NET_VALUE = 10
MARKET_VALUE = 12
HOLDING_AGENCY = 13
INCOME = 17
HOLDING_DATE = 18

# Transaction record: 30 fields.
TRANSACTION_FIELDS = 30
APPLIED_DATE = 2
TRANSACTION_FUND_CODE = 3
TRANSACTION_FUND_ACCOUNT = 4
CONFIRMED_DATE = 7
TRANSACTION_KIND = 9
TRANSACTION_FUND_NAME = 11
CONFIRMED_AMOUNT = 13
CONFIRMED_SHARES = 14
APPLIED_NET_VALUE = 16
TRANSACTION_AGENCY = 17
FEE = 24
RESULT = 28


def record(record_type, field_count, values):
    """The fields of one record: field 1 the type, the numbered values, the rest empty."""
    fields = [""] * field_count
    fields[0] = record_type
    for number, value in values.items():
        fields[number - 1] = value
    return fields


def record_line(fields, sep=",", quote='"'):
    return sep.join(quote + f + quote for f in fields)


def job_text(report, mode, period_start, cutoff, record_lines):
    lines = [report, mode, period_start, cutoff] + list(record_lines)
    return "\r\n".join(lines) + "\r\n"


def job_bytes(report, mode, period_start, cutoff, record_lines):
    return job_text(report, mode, period_start, cutoff, record_lines).encode("gbk")
