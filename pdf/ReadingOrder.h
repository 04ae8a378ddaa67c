#pragma once
// A tagged page's draw operations in the order its text layer should read, as its structure
// tree does (title, account facts, holdings, transactions, receipt): the fills, shapes and
// pictures first as painted, then the texts by their tags, artifacts last. Text extractors and
// readers without the tree follow the content stream.
//
// Where a fill or picture painted after a text overlaps it, moving the text above it would
// change what is drawn: such a page keeps its paint order.
#include <vector>

#include "reports/engine/Page.h"

namespace bp::exporter {

std::vector<const DrawOp*> readingOrder(const Page& page);

}  // namespace bp::exporter
