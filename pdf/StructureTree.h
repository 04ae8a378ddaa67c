#pragma once
// The logical structure of a tagged PDF: each tagged item of the pages is marked content with
// its MCID, and at the end of the document the structure tree is built from what the items say
// they are (ContentTag): sections in reading order, a table's rows across all its pages as one
// table, a header row's cells under THead with /Scope /Column, and the parent tree that leads
// from each MCID back to its element.
//
//   StructureTree tree;
//   const int mcid = tree.mark(pageIndex, tag);   // "/TD <</MCID 3>> BDC ... EMC"
//   tree.write(file, rootObject, pageObjects);
#include <string_view>
#include <vector>

#include "layout/ContentTag.h"
#include "pdf/FinishedPdf.h"

namespace bp::pdf {

class PdfFile;

// The structure type of a role; artifacts have none.
std::string_view structureType(TagRole role);

class StructureTree {
public:
    // The next MCID of the page (pages counted from 0, marked in order). language: the item's,
    // where it is not the document's (a string that outlives the tree); it becomes a Span.
    int mark(int page, const ContentTag& tag, std::string_view language = {});

    // The /StructTreeRoot as `root`, with its elements and parent tree; page i's /StructParents
    // is i. Returns where a later update finds them.
    StructureTreeObjects write(PdfFile& file, int root, const std::vector<int>& pageObjects) const;

private:
    struct Item {
        ContentTag tag;
        int page;
        int mcid;
        std::string_view language;
    };
    std::vector<Item> items_;  // in the order they were drawn
    std::vector<int> mcidsOfPage_;
};

}  // namespace bp::pdf
