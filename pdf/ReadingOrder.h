#pragma once
// A tagged page's draw operations in the order its text layer should read, as its structure
// tree does (title, account facts, holdings, transactions, receipt): the fills, shapes and
// pictures as painted, the texts by their tags, artifacts last. Text extractors and
// readers without the tree follow the content stream.
//
// A text stays before a fill or picture painted over it and after one it is painted on (moving
// it would change what is drawn), so where those bounds leave no choice a text may still read
// before texts it follows in the tree.
#include <vector>

#include "layout/Page.h"

namespace bp::pdf {

std::vector<const DrawOp*> readingOrder(const Page& page);

}  // namespace bp::pdf
