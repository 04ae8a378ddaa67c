<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>FindResults</name>
    <message>
        <source>No matches</source>
        <translation>无匹配项</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>第 %1 处，共 %2 处</translation>
    </message>
</context>
<context>
    <name>MakingPagesNote</name>
    <message>
        <source>Making pages: %1</source>
        <translation>正在生成页面：第 %1 页</translation>
    </message>
    <message>
        <source>Making pages: %1 of about %2</source>
        <translation>正在生成页面：第 %1 页，约 %2 页</translation>
    </message>
</context>
<context>
    <name>PagesLoading</name>
    <message>
        <source>Loading pages...</source>
        <translation>正在载入页面...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Loading pages</source>
        <translation>正在载入页面</translation>
    </message>
</context>
<context>
    <name>PreviewPrinting</name>
    <message>
        <source>1 page</source>
        <translation>1 页</translation>
    </message>
    <message>
        <source>%1 pages</source>
        <translation>%1 页</translation>
    </message>
    <message>
        <source>Saved %1 to %2</source>
        <translation>已将 %1 保存到 %2</translation>
    </message>
    <message>
        <source>Sent %1 to %2 as job %3</source>
        <translation>已将 %1 发送到 %2，作业号 %3</translation>
    </message>
    <message>
        <source>Print to file</source>
        <translation>打印到文件</translation>
    </message>
    <message>
        <source>%1 already exists. Replace it?</source>
        <translation>%1 已存在。要替换它吗？</translation>
    </message>
    <message>
        <source>Nothing printed: %1 was kept</source>
        <translation>未打印：已保留 %1</translation>
    </message>
    <message>
        <source>%1 copies of %2</source>
        <translation>%1 份（每份 %2）</translation>
    </message>
</context>
<context>
    <name>PrintProgress</name>
    <message>
        <source>Printing page %1</source>
        <translation>正在打印第 %1 页</translation>
    </message>
    <message>
        <source>Printing page %1 of %2</source>
        <translation>正在打印第 %1 页，共 %2 页</translation>
    </message>
</context>
<context>
    <name>PrinterSetupDialog</name>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Printer set-up</source>
        <translation>打印机设置</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a list of pages such as 1,3-5</source>
        <translation>“%1”不是页码列表，应如 1,3-5</translation>
    </message>
</context>
<context>
    <name>ProgressBar</name>
    <message>
        <source>%1/%2  %3 docs/s  %4 s left</source>
        <translation>%1/%2  %3 份/秒  剩余 %4 秒</translation>
    </message>
</context>
<context>
    <name>billprint-export</name>
    <message>
        <source>Usage: billprint-export [options] JOBFILE...
Renders each job file to PDF (or PNG pages), as the printer would get it.
Job files are never deleted.

  -o DIR              output folder (default: the current folder)
  -s C                field separator (default ,)
  -q C                quote character (default &quot;; @ also means &quot;)
  -j N                parallel workers (default: the number of cores)
  --job-time-limit S  a worker silent on one job for S seconds is killed and
                      the job fails (default 600)
  --format pdf|png    PDF file, or one PNG per page (default pdf)
  --dpi N             PNG resolution (default 96)
  --pdfa[=2b|2a|1b]   PDF/A output for archives (default part 2b)
  --pdfua             claim PDF/UA-1 (accessible; every PDF is tagged)
  --print-date yyyymmdd  the print date to print (default: today)
  --encrypt           AES-256 encryption, one user password per document
  --user-password id-last6  the user password: the last six characters of the
                      customer&apos;s identity number as on the card (the default)
  --user-password-file FILE  the user passwords instead, one
                      &quot;fund_account&lt;TAB&gt;password&quot; line per customer
  --owner-password-file FILE  the owner password, from a file
  --sign FILE.p12     sign every PDF (PAdES) with this key and certificate
  --sign-pass-file FILE  its passphrase (default: $BILLPRINT_SIGN_PASS)
  --sign-chain FILE   PEM certificates that chain it to its root
  --sign-image FILE.png --sign-box X,Y,W,H  a visible seal on the last page
  --tsa URL           time-stamp each signature (RFC 3161) and add the chain&apos;s
                      validation data (PAdES B-LT); http://
  --ocsp URL          the signing certificate&apos;s OCSP responder (default: the
                      one the certificate names)
  --manifest FILE     one JSON line per job: files, checksums, customer
  --manifest-exists append|refuse  add to a manifest that is there, or stop
                      (default append)
  --mode OCTAL        permissions of the output files and a new manifest
                      (default 0600)
  --config FILE       the company settings (default: $BILLPRINT_CONFIG, then
                      ~/.config/BillPrintOrvel/billprint.conf, /etc/billprint/billprint.conf)
  --check-templates [FILE...]  check the templates in use (or these files), print nothing
  --proof             render each template, plain and outlined, into -o
  -h, --help          this text
  --version           the version

Exit code: 0 all exported, 1 some job failed, 2 bad options or the batch could
not start (nothing was exported),
130 interrupted by Ctrl-C (the jobs left are listed &quot;JOBFILE: not done&quot;).
</source>
        <translation>用法：billprint-export [选项] JOBFILE...
将每个作业文件输出为 PDF（或 PNG 页面），与送往打印机的内容相同。
作业文件从不删除。

  -o DIR              输出文件夹（默认：当前文件夹）
  -s C                字段分隔符（默认 ,）
  -q C                引号字符（默认 &quot;；@ 也表示 &quot;）
  -j N                并行工作进程数（默认：处理器核数）
  --job-time-limit S  工作进程在一个作业上 S 秒无响应即被终止，
                      该作业失败（默认 600）
  --format pdf|png    一个 PDF 文件，或每页一个 PNG（默认 pdf）
  --dpi N             PNG 分辨率（默认 96）
  --pdfa[=2b|2a|1b]   输出供归档的 PDF/A（默认第 2b 部分）
  --pdfua             声明符合 PDF/UA-1（无障碍；每个 PDF 都带标签）
  --print-date yyyymmdd  印在文档上的打印日期（默认：今天）
  --encrypt           AES-256 加密，每份文档一个用户密码
  --user-password id-last6  用户密码：客户证件号码（以证件所载为准）的
                      最后六个字符（默认）
  --user-password-file FILE  改用文件中的用户密码，每位客户一行
                      &quot;fund_account&lt;TAB&gt;password&quot;
  --owner-password-file FILE  所有者密码，从文件读取
  --sign FILE.p12     用此密钥和证书为每个 PDF 签名（PAdES）
  --sign-pass-file FILE  密钥的口令（默认：$BILLPRINT_SIGN_PASS）
  --sign-chain FILE   将证书链接到其根证书的 PEM 证书
  --sign-image FILE.png --sign-box X,Y,W,H  末页上可见的印章
  --tsa URL           为每个签名加时间戳（RFC 3161），并加入证书链的
                      验证数据（PAdES B-LT）；http://
  --ocsp URL          签名证书的 OCSP 响应服务（默认：证书中
                      所指定的）
  --manifest FILE     每个作业一行 JSON：文件、校验和、客户
  --manifest-exists append|refuse  清单已存在时追加，或停止
                      （默认 append）
  --mode OCTAL        输出文件和新清单的权限
                      （默认 0600）
  --config FILE       公司设置（默认：$BILLPRINT_CONFIG，其次是
                      ~/.config/BillPrintOrvel/billprint.conf、/etc/billprint/billprint.conf）
  --check-templates [FILE...]  检查使用中的模板（或所给文件），不打印
  --proof             将每个模板按原样和加框标注各输出一份到 -o
  -h, --help          本说明
  --version           版本号

退出码：0 全部已导出，1 有作业失败，2 选项有误或批处理无法开始
（未导出任何文件），
130 被 Ctrl-C 中断（剩余的作业列为 &quot;JOBFILE: not done&quot;）。
</translation>
    </message>
</context>
<context>
    <name>bp::FindBar</name>
    <message>
        <source>Find:</source>
        <translation>查找：</translation>
    </message>
    <message>
        <source>Fund code, name, any text</source>
        <translation>基金代码、名称或任意文字</translation>
    </message>
    <message>
        <source>Previous match (Shift+F3)</source>
        <translation>上一处 (Shift+F3)</translation>
    </message>
    <message>
        <source>Next match (F3)</source>
        <translation>下一处 (F3)</translation>
    </message>
    <message>
        <source>Close the find bar (Escape)</source>
        <translation>关闭查找栏 (Esc)</translation>
    </message>
</context>
<context>
    <name>bp::PageBox</name>
    <message>
        <source>Go to page (Ctrl+G)</source>
        <translation>转到页 (Ctrl+G)</translation>
    </message>
    <message>
        <source>No page %1: 1 to %2</source>
        <translation>没有第 %1 页：页码为 1 到 %2</translation>
    </message>
    <message>
        <source>Page %1 of %2</source>
        <translation>第 %1 页，共 %2 页</translation>
    </message>
</context>
<context>
    <name>bp::PreviewWindow</name>
    <message>
        <source>Saved pages (*.bppages)</source>
        <translation>保存的页面 (*.bppages)</translation>
    </message>
    <message>
        <source>PDF files (*.pdf)</source>
        <translation>PDF 文件 (*.pdf)</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>页面</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>预览</translation>
    </message>
    <message>
        <source>Whole page</source>
        <translation>整页</translation>
    </message>
    <message>
        <source>100 %</source>
        <translation>100%</translation>
    </message>
    <message>
        <source>Page width</source>
        <translation>页宽</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>缩小</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>放大</translation>
    </message>
    <message>
        <source>First</source>
        <translation>首页</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>上一页</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>下一页</translation>
    </message>
    <message>
        <source>Last</source>
        <translation>末页</translation>
    </message>
    <message>
        <source>Go to page</source>
        <translation>转到页</translation>
    </message>
    <message>
        <source>Thumbnails</source>
        <translation>缩略图</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>查找</translation>
    </message>
    <message>
        <source>Find next</source>
        <translation>查找下一处</translation>
    </message>
    <message>
        <source>Find previous</source>
        <translation>查找上一处</translation>
    </message>
    <message>
        <source>Printer set-up</source>
        <translation>打印机设置</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>打印</translation>
    </message>
    <message>
        <source>Save pages</source>
        <translation>保存页面</translation>
    </message>
    <message>
        <source>Load pages</source>
        <translation>载入页面</translation>
    </message>
    <message>
        <source>Save as PDF</source>
        <translation>另存为 PDF</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Shown: %1</source>
        <translation>显示：%1</translation>
    </message>
    <message>
        <source>Shown: the job&apos;s pages</source>
        <translation>显示：本作业的页面</translation>
    </message>
    <message>
        <source>Print preview</source>
        <translation>打印预览</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>Continuous</source>
        <translation>连续</translation>
    </message>
</context>
</TS>
