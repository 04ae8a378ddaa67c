/*
 * Turns the marked items of the pages into the objects of a PDF structure tree. mark hands out
 * MCIDs while pages are drawn; write, called when the pages' object numbers are known, gives the
 * items to a TreeBuilder, which sorts and groups them into elements, and then writes the elements,
 * the parent tree and the root. Nodes refer to each other by their index in Tree::nodes, where 0
 * is the Document. SignatureTagging.cpp later searches the text of the Document, parent tree and
 * root, so their spelling matters beyond this code.
 */
#include "pdf/StructureTree.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <tuple>

#include "pdf/PdfFile.h"

namespace bp::pdf {
namespace {

// The key that makes items one element: a label and its value, a cell's lines.
auto blockKey(const ContentTag& tag) { return std::tuple(tag.section, tag.placement, tag.row, tag.cell); }
// A prefix of blockKey, so once the items are sorted by block, the blocks of one row are
// neighbours.
auto rowKey(const ContentTag& tag) { return std::tuple(tag.section, tag.placement, tag.row); }

enum class Scope { None, Column, Row };

using Mark = std::pair<int, int>;  // page, MCID

// A node has either children or marks, not both, and appendKids relies on that. The views own
// nothing: type points to literals, language to strings that the caller of mark keeps alive.
struct Node {
    explicit Node(std::string_view nodeType, Scope nodeScope = Scope::None)
        : type(nodeType), scope(nodeScope) {}
    std::string_view type;
    Scope scope = Scope::None;
    std::vector<std::size_t> children;
    std::size_t firstMark = 0, markCount = 0;  // in the tree's marks, which keep each node's together
    std::string_view language;                 // empty: the document's
    int object = 0;
};

struct Tree {
    std::vector<Node> nodes;
    std::vector<Mark> marks;
};

struct MarkedItem {
    ContentTag tag;
    Mark mark;
    std::string_view language;
};

// Builds the element tree from the marked items in reading order.
class TreeBuilder {
public:
    explicit TreeBuilder(std::vector<MarkedItem> items) : items_(std::move(items)) {
        // Brings together the pieces of a block that were marked apart, such as a cell split over
        // two pages. The sort must be stable, as items with equal keys have nothing but their
        // marking order to go by.
        std::stable_sort(items_.begin(), items_.end(),
                         [](const auto& a, const auto& b) { return blockKey(a.tag) < blockKey(b.tag); });
        tree_.nodes.push_back(Node("Document"));
        tree_.marks.reserve(items_.size());
    }

    // Works once per builder, because it moves the tree out. The sort has made each section one
    // run of items, so a single pass finds them.
    Tree build() {
        for (std::size_t start = 0; start < items_.size();) {
            const std::uint16_t section = items_[start].tag.section;
            std::size_t end = start;
            while (end < items_.size() && items_[end].tag.section == section) ++end;
            addSection(start, end);
            start = end;
        }
        return std::move(tree_);
    }

private:
    std::size_t add(Node node, std::size_t parent) {
        // push_back may move the nodes in memory, so callers keep indexes, not references, across
        // a call.
        tree_.nodes.push_back(std::move(node));
        tree_.nodes[parent].children.push_back(tree_.nodes.size() - 1);
        return tree_.nodes.size() - 1;
    }

    void addMark(std::size_t node, const Mark& mark) {
        Node& owner = tree_.nodes[node];
        // Only a start and a count are kept, so a node's marks must be added with no other node's
        // in between. Entries 4, 5 and 6 of the list are firstMark 4 and markCount 3.
        if (!owner.markCount) owner.firstMark = tree_.marks.size();
        ++owner.markCount;
        tree_.marks.push_back(mark);
    }

    // Items [start, end) with the same block key, from start.
    std::size_t blockEnd(std::size_t start, std::size_t end) const {
        std::size_t next = start;
        while (next < end && blockKey(items_[next].tag) == blockKey(items_[start].tag)) ++next;
        return next;
    }

    // A header cell's scope; other blocks have none.
    std::size_t addBlock(std::size_t start, std::size_t end, std::size_t parent, Scope headerScope) {
        // The first item's role stands for the whole block.
        const TagRole role = items_[start].tag.role;
        const std::size_t node =
            add(Node(structureType(role), role == TagRole::TH ? headerScope : Scope::None), parent);
        const bool mixed = std::any_of(items_.begin() + static_cast<std::ptrdiff_t>(start),
                                       items_.begin() + static_cast<std::ptrdiff_t>(end),
                                       [](const MarkedItem& item) { return !item.language.empty(); });
        for (std::size_t i = start; i < end; ++i) {
            if (!mixed) {
                addMark(node, items_[i].mark);
                continue;
            }
            // Text in another language is a Span with its own /Lang; the rest of the element
            // becomes Spans too, so the kids keep their order.
            const std::size_t span = add(Node("Span"), node);
            addMark(span, items_[i].mark);
            // An empty language stays empty: that Span gets no /Lang and inherits the document's.
            tree_.nodes[span].language = items_[i].language;
        }
        return node;
    }

    // Paragraphs and headings stand in the document; a section's cells make one table after them.
    void addSection(std::size_t start, std::size_t end) {
        // Holds the first item of each cell block; addTable finds the ends again with blockEnd.
        // columns becomes the highest cell number in the section, so shorter rows are filled up to
        // the widest.
        std::vector<std::size_t> cellBlocks;
        int columns = 0;
        for (std::size_t block = start; block < end; block = blockEnd(block, end)) {
            const ContentTag& tag = items_[block].tag;
            if (isTableCell(tag.role)) {
                cellBlocks.push_back(block);
                columns = std::max<int>(columns, tag.cell);
            } else {
                addBlock(block, blockEnd(block, end), 0, Scope::None);
            }
        }
        if (!cellBlocks.empty()) addTable(cellBlocks, end, columns);
    }

    // A cell the row left empty keeps the columns in place.
    void addEmptyCell(bool header, std::size_t row) {
        add(header ? Node("TH", Scope::Column) : Node("TD"), row);
    }

    void addTable(const std::vector<std::size_t>& cellBlocks, std::size_t end, int columns) {
        const std::size_t table = add(Node("Table"), 0);
        // 0 means not made yet, which works because index 0 is the Document.
        std::size_t head = 0, body = 0;
        for (std::size_t first = 0; first < cellBlocks.size();) {
            std::size_t last = first;
            bool header = true;
            while (last < cellBlocks.size() &&
                   rowKey(items_[cellBlocks[last]].tag) == rowKey(items_[cellBlocks[first]].tag)) {
                // A single cell that is no TH makes this a body row, and a TH in it then gets row
                // scope.
                header = header && items_[cellBlocks[last]].tag.role == TagRole::TH;
                ++last;
            }
            // Header rows share one THead and the others one TBody, wherever they stand in the
            // section.
            std::size_t& group = header ? head : body;
            if (!group) group = add(Node(header ? "THead" : "TBody"), table);
            const std::size_t row = add(Node("TR"), group);
            // Cells count from 1. With 4 columns, a row holding cells 1 and 3 gets an empty cell 2
            // before cell 3, and the loop after the blocks adds an empty cell 4.
            int column = 1;
            for (std::size_t i = first; i < last; ++i) {
                const std::size_t block = cellBlocks[i];
                const int cell = items_[block].tag.cell;
                for (; column < cell; ++column) addEmptyCell(header, row);
                addBlock(block, blockEnd(block, end), row, header ? Scope::Column : Scope::Row);
                column = std::max(column, cell + 1);
            }
            for (; column <= columns; ++column) addEmptyCell(header, row);
            first = last;
        }
        // The head reads first even when a body row came before it.
        auto& kids = tree_.nodes[table].children;
        // The table has two kids at most, so front and back are the two groups. Swapping their
        // indexes changes the reading order and leaves the nodes in place.
        if (head && body && kids.front() != head) std::swap(kids.front(), kids.back());
    }

    std::vector<MarkedItem> items_;
    Tree tree_;
};

void appendInt(std::string& out, int value) {
    // Room for the longest int, the 11 characters of -2147483648. to_chars writes no terminating
    // zero, so end gives the length.
    char digits[12];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, end);
}

void appendRef(std::string& out, int object) {
    appendInt(out, object);
    out += " 0 R";
}

// /K as a bare reference or MCID where there is one kid, an array where there are more.
void appendKids(std::string& out, const Node& node, const Tree& tree, const std::vector<int>& pages) {
    // Each kid is followed by a space, and the last space is turned into the bracket: kids 5 and 6
    // give "/K [5 0 R 6 0 R]". withKid looks for exactly this form, with the space after /K.
    if (!node.children.empty()) {
        out += "/K ";
        if (node.children.size() == 1) return appendRef(out, tree.nodes[node.children.front()].object);
        out += '[';
        for (std::size_t child : node.children) {
            appendRef(out, tree.nodes[child].object);
            out += ' ';
        }
        out.back() = ']';
        return;
    }
    // A cell added by addEmptyCell has neither kids nor marks and gets no /K.
    if (!node.markCount) return;
    const auto first = tree.marks.begin() + static_cast<std::ptrdiff_t>(node.firstMark);
    const auto last = first + static_cast<std::ptrdiff_t>(node.markCount);
    // If the marks share a page, one /Pg on the element serves them all and bare MCIDs are enough:
    // marks (2, 5) and (2, 6) with pages[2] = 14 give "/Pg 14 0 R/K [5 6]".
    const int page = first->first;
    const bool onePage = std::all_of(first, last, [page](const Mark& mark) { return mark.first == page; });
    if (onePage) {
        out += "/Pg ";
        appendRef(out, pages[static_cast<std::size_t>(page)]);
        out += "/K ";
        if (node.markCount == 1) return appendInt(out, first->second);
        out += '[';
        for (auto mark = first; mark != last; ++mark) {
            appendInt(out, mark->second);
            out += ' ';
        }
        out.back() = ']';
        return;
    }
    // For a block that runs over a page break, each mark needs a reference that names its page,
    // since MCIDs start again at 0 on every page.
    out += "/K [";
    for (auto mark = first; mark != last; ++mark) {
        out += "<</Type/MCR/Pg ";
        appendRef(out, pages[static_cast<std::size_t>(mark->first)]);
        out += "/MCID ";
        appendInt(out, mark->second);
        out += ">>";
    }
    out += ']';
}

// The parent tree: per page, each MCID's element.
std::string parentTreeOf(const Tree& tree, const std::vector<int>& pages,
                         const std::vector<int>& mcidsOfPage) {
    // pages must have an entry for every marked page. Unmarked pages at the end may be missing
    // from mcidsOfPage and keep an empty list.
    std::vector<std::vector<int>> owners(pages.size());
    for (std::size_t page = 0; page < owners.size() && page < mcidsOfPage.size(); ++page)
        owners[page].resize(static_cast<std::size_t>(mcidsOfPage[page]));
    // The marks are in tree order here, but each is stored at its MCID, so the lists come out in
    // page order. For a Span the owner is the Span itself, not the element around it.
    for (const Node& node : tree.nodes)
        for (std::size_t i = node.firstMark; i < node.firstMark + node.markCount; ++i) {
            const auto [page, mcid] = tree.marks[i];
            owners[static_cast<std::size_t>(page)][static_cast<std::size_t>(mcid)] = node.object;
        }
    // With MCIDs 0 and 1 of page 0 owned by objects 9 and 11 and nothing on page 1, the result is
    // "<</Nums [0 [9 0 R 11 0 R] 1 []]>>".
    std::string out = "<</Nums [";
    for (std::size_t page = 0; page < owners.size(); ++page) {
        appendInt(out, static_cast<int>(page));
        out += " [";
        for (int owner : owners[page]) {
            appendRef(out, owner);
            out += ' ';
        }
        if (out.back() == ' ') out.pop_back();
        out += "] ";
    }
    if (out.back() == ' ') out.pop_back();
    out += "]>>\n";
    return out;
}

}  // namespace

std::string_view structureType(TagRole role) {
    switch (role) {
    case TagRole::H1: return "H1";
    case TagRole::H2: return "H2";
    case TagRole::P: return "P";
    case TagRole::TH: return "TH";
    case TagRole::TD: return "TD";
    case TagRole::Layout:
    case TagRole::Pagination: break;
    }
    return {};
}

int StructureTree::mark(int page, const ContentTag& tag, std::string_view language) {
    if (static_cast<std::size_t>(page) >= mcidsOfPage_.size())
        mcidsOfPage_.resize(static_cast<std::size_t>(page) + 1);
    // The old count is the new MCID, so a page's numbers run 0, 1, 2 without gaps, as the parent
    // tree's arrays need.
    const int mcid = mcidsOfPage_[static_cast<std::size_t>(page)]++;
    items_.push_back({tag, page, mcid, language});
    return mcid;
}

StructureTreeObjects StructureTree::write(PdfFile& file, int root,
                                          const std::vector<int>& pageObjects) const {
    std::vector<MarkedItem> items;
    items.reserve(items_.size());
    for (const Item& item : items_) items.push_back({item.tag, {item.page, item.mcid}, item.language});
    Tree tree = TreeBuilder(std::move(items)).build();
    // Every number is reserved before the first element is written, because parents name their
    // kids and kids their parent.
    for (Node& node : tree.nodes) node.object = file.reserve();
    const int parentTree = file.reserve();

    // The Document is no node's child, so it keeps the structure root as its parent.
    std::vector<int> parents(tree.nodes.size(), root);
    for (const Node& node : tree.nodes)
        for (std::size_t child : node.children) parents[child] = node.object;
    std::string text;
    for (std::size_t i = 0; i < tree.nodes.size(); ++i) {
        const Node& node = tree.nodes[i];
        // The root's parts a signature's update adds its field to stay in the open.
        file.beginObject(node.object, i == 0 ? Packing::Open : Packing::Allowed);
        text = "<</S /";
        text += node.type;
        text += "/P ";
        appendRef(text, parents[i]);
        if (node.scope != Scope::None)
            text += node.scope == Scope::Column ? "/A <</O /Table /Scope /Column>>"
                                                : "/A <</O /Table /Scope /Row>>";
        if (!node.language.empty()) text += "/Lang " + file.text(node.language);
        appendKids(text, node, tree, pageObjects);
        text += ">>\n";
        file << text;
        file.endObject();
    }

    file.beginObject(parentTree, Packing::Open);
    file << parentTreeOf(tree, pageObjects, mcidsOfPage_);
    file.endObject();

    // Pages take the parent tree's keys from 0 up, so with 3 pages the first free key is 3.
    const StructureTreeObjects written{root, tree.nodes.front().object, parentTree,
                                       static_cast<int>(pageObjects.size())};
    file.beginObject(root, Packing::Open);
    file << "<</Type /StructTreeRoot /K " << ObjectRef{written.document} << "/ParentTree "
         << ObjectRef{parentTree} << "/ParentTreeNextKey " << written.nextKey << ">>\n";
    file.endObject();
    return written;
}

}  // namespace bp::pdf
