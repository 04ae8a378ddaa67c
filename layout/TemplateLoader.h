#pragma once
// Loads a report template from its JSON file (UTF-8 on disk; captions become GBK). Rejects an
// unknown kind, property, band reference or event name with a bp::Error naming the element.
#include <QByteArray>
#include <QString>
#include <map>
#include <string>

#include "layout/ReportTemplate.h"

namespace bp {

using BandEventTable = std::map<std::string, BandBeforePrint, std::less<>>;

struct TemplateBindings;

// resourcePath: e.g. ":/reports/untBillPrintJJJYDZD.json". Pictures name PNG resources.
// A resource (":/...") is read and checked once per process; later calls copy that template.
// A file of a company's own is checked against `checkedAgainst`, when given, before its tags
// are read.
ReportTemplate loadTemplateFile(const QString& resourcePath, const BandEventTable& bandEvents,
                                const TemplateBindings* checkedAgainst = nullptr);
ReportTemplate loadTemplateJson(const QByteArray& json, const BandEventTable& bandEvents);

}  // namespace bp

// The template file format (all keys optional unless marked):
//
// {
//   "name": "frmBillPrintJJJYDZD",                              (required)
//   "page": { "width": 794, "height": 1123, "topMargin": 0, "bottomMargin": 0,
//             "leftMargin": 0, "rightMargin": 0, "firstPageHeader": true,
//             "lastPageFooter": true, "copies": 1, "duplex": false },
//   "font": { "face": "新宋体", "height": 12 },
//   "events": { "BeforePrint": "QuickRepBeforePrint", "AfterPrint": "QuickRepAfterPrint" },
//   "bands": [                                                 (required, template order)
//     { "name": "QRBand4", "kind": "SubDetail", "height": 24,  (name, kind, height required)
//       "color": "clWhite", "font": {...}, "linkBand": "QRBand4", "headerBand": "QRBand3",
//       "printIfEmpty": true, "events": { "BeforePrint": "QRBand6BeforePrint" },
//       "elements": [                                          (template order)
//         { "name": "QRLabel23", "kind": "Label", "left": 38, "top": 115, "width": 715,
//           "height": 32, "caption": " ", "alignment": "Left", "autoSize": false,
//           "wordWrap": true, "transparent": false, "color": "clSilver",
//           "font": { "face": "新宋体", "height": 11, "bold": false, "charset": "GB2312" } },
//         { "name": "QRShape1", "kind": "Shape", "left": 403, "top": 27, "width": 55, "height": 30 },
//         { "name": "QRImage1", "kind": "Image", ..., "picture": ":/reports/scissors.png" },
//         { "name": "QRSysData1", "kind": "SysData", ..., "data": "PageNumber" } ] } ] }
//
// kind (band): Title, PageHeader, PageFooter, ColumnHeader, GroupHeader, SubDetail.
// kind (element): Label, DBText, Shape, Image, SysData.  alignment: Left, Center, Right.
// color: clWhite, clSilver, clScrollBar, clWindowText.  charset: Default, GB2312.
// A DBText may name its column with "dataField": "c_col2"; report code may bind another.
// Each kind takes only its own keys: a Shape has no caption, a Label no picture.
// A caption may contain "${SERVICE_FAX}" and "${SERVICE_ADDRESS}", replaced by the build's
// template settings.
