#include "pdf/StructureTree.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "pdf/PdfFile.h"

namespace bp::pdf {
namespace {

// The key that makes items one element: a label and its value, a cell's lines.
auto blockKey(const ContentTag& tag) { return std::tuple(tag.section, tag.placement, tag.row, tag.cell); }
auto rowKey(const ContentTag& tag) { return std::tuple(tag.section, tag.placement, tag.row); }

enum class Scope { None, Column, Row };

struct Node {
    explicit Node(std::string_view nodeType, Scope nodeScope = Scope::None)
        : type(nodeType), scope(nodeScope) {}
    std::string_view type;
    Scope scope = Scope::None;
    std::vector<std::size_t> children;
    std::vector<std::pair<int, int>> marks;  // page, MCID
    std::string_view language;               // empty: the document's
    int object = 0;
};

struct MarkedItem {
    ContentTag tag;
    std::pair<int, int> mark;  // page, MCID
    std::string_view language;
};

// Builds the element tree from the marked items in reading order.
class TreeBuilder {
public:
    explicit TreeBuilder(std::vector<MarkedItem> items) : items_(std::move(items)) {
        std::stable_sort(items_.begin(), items_.end(),
                         [](const auto& a, const auto& b) { return blockKey(a.tag) < blockKey(b.tag); });
        nodes_.push_back(Node("Document"));
    }

    std::vector<Node> build() {
        for (std::size_t start = 0; start < items_.size();) {
            const std::uint16_t section = items_[start].tag.section;
            std::size_t end = start;
            while (end < items_.size() && items_[end].tag.section == section) ++end;
            addSection(start, end);
            start = end;
        }
        return std::move(nodes_);
    }

private:
    std::size_t add(Node node, std::size_t parent) {
        nodes_.push_back(std::move(node));
        nodes_[parent].children.push_back(nodes_.size() - 1);
        return nodes_.size() - 1;
    }

    // Items [start, end) with the same block key, from start.
    std::size_t blockEnd(std::size_t start, std::size_t end) const {
        std::size_t next = start;
        while (next < end && blockKey(items_[next].tag) == blockKey(items_[start].tag)) ++next;
        return next;
    }

    // A header cell's scope; other blocks have none.
    std::size_t addBlock(std::size_t start, std::size_t end, std::size_t parent, Scope headerScope) {
        const TagRole role = items_[start].tag.role;
        const std::size_t node =
            add(Node(structureType(role), role == TagRole::TH ? headerScope : Scope::None), parent);
        const bool mixed = std::any_of(items_.begin() + static_cast<std::ptrdiff_t>(start),
                                       items_.begin() + static_cast<std::ptrdiff_t>(end),
                                       [](const MarkedItem& item) { return !item.language.empty(); });
        for (std::size_t i = start; i < end; ++i) {
            if (!mixed) {
                nodes_[node].marks.push_back(items_[i].mark);
                continue;
            }
            // Text in another language is a Span with its own /Lang; the rest of the element
            // becomes Spans too, so the kids keep their order.
            const std::size_t span = add(Node("Span"), node);
            nodes_[span].marks.push_back(items_[i].mark);
            nodes_[span].language = items_[i].language;
        }
        return node;
    }

    // Paragraphs and headings stand in the document; a section's cells make one table after them.
    void addSection(std::size_t start, std::size_t end) {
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
        std::size_t head = 0, body = 0;
        for (std::size_t first = 0; first < cellBlocks.size();) {
            std::size_t last = first;
            bool header = true;
            while (last < cellBlocks.size() &&
                   rowKey(items_[cellBlocks[last]].tag) == rowKey(items_[cellBlocks[first]].tag)) {
                header = header && items_[cellBlocks[last]].tag.role == TagRole::TH;
                ++last;
            }
            std::size_t& group = header ? head : body;
            if (!group) group = add(Node(header ? "THead" : "TBody"), table);
            const std::size_t row = add(Node("TR"), group);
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
        auto& kids = nodes_[table].children;
        if (head && body && kids.front() != head) std::swap(kids.front(), kids.back());
    }

    std::vector<MarkedItem> items_;
    std::vector<Node> nodes_;
};

// /K as a bare reference or MCID where there is one kid, an array where there are more.
void writeKids(PdfFile& file, const Node& node, const std::vector<Node>& nodes,
               const std::vector<int>& pages) {
    if (!node.children.empty()) {
        if (node.children.size() == 1) {
            file << "/K " << ObjectRef{nodes[node.children.front()].object};
            return;
        }
        file << "/K [";
        for (std::size_t child : node.children) file << ObjectRef{nodes[child].object} << " ";
        file << "]";
        return;
    }
    if (node.marks.empty()) return;
    const int page = node.marks.front().first;
    const bool onePage = std::all_of(node.marks.begin(), node.marks.end(),
                                     [page](const auto& mark) { return mark.first == page; });
    if (onePage) {
        file << "/Pg " << ObjectRef{pages[static_cast<std::size_t>(page)]};
        if (node.marks.size() == 1) {
            file << "/K " << node.marks.front().second;
            return;
        }
        file << "/K [";
        for (const auto& [markPage, mcid] : node.marks) file << mcid;
        file << "]";
        return;
    }
    file << "/K [";
    for (const auto& [markPage, mcid] : node.marks)
        file << "<</Type /MCR /Pg " << ObjectRef{pages[static_cast<std::size_t>(markPage)]} << "/MCID "
             << mcid << ">>";
    file << "]";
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
    const int mcid = mcidsOfPage_[static_cast<std::size_t>(page)]++;
    items_.push_back({tag, page, mcid, language});
    return mcid;
}

StructureTreeObjects StructureTree::write(PdfFile& file, int root,
                                          const std::vector<int>& pageObjects) const {
    std::vector<MarkedItem> items;
    items.reserve(items_.size());
    for (const Item& item : items_) items.push_back({item.tag, {item.page, item.mcid}, item.language});
    std::vector<Node> nodes = TreeBuilder(std::move(items)).build();
    for (Node& node : nodes) node.object = file.reserve();
    const int parentTree = file.reserve();

    // Each MCID's element, page by page, for the parent tree.
    std::vector<std::vector<int>> owners(pageObjects.size());
    for (std::size_t page = 0; page < owners.size() && page < mcidsOfPage_.size(); ++page)
        owners[page].resize(static_cast<std::size_t>(mcidsOfPage_[page]));
    std::vector<int> parents(nodes.size(), root);
    for (const Node& node : nodes) {
        for (std::size_t child : node.children) parents[child] = node.object;
        for (const auto& [page, mcid] : node.marks)
            owners[static_cast<std::size_t>(page)][static_cast<std::size_t>(mcid)] = node.object;
    }

    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const Node& node = nodes[i];
        // The root's parts a signature's update adds its field to stay in the open.
        file.beginObject(node.object, i == 0 ? Packing::Open : Packing::Allowed);
        file << "<</S /" << node.type << "/P " << ObjectRef{parents[i]};
        if (node.scope != Scope::None)
            file << (node.scope == Scope::Column ? "/A <</O /Table /Scope /Column>>"
                                                 : "/A <</O /Table /Scope /Row>>");
        if (!node.language.empty()) file << "/Lang " << file.text(node.language);
        writeKids(file, node, nodes, pageObjects);
        file << ">>\n";
        file.endObject();
    }

    file.beginObject(parentTree, Packing::Open);
    file << "<</Nums [";
    for (std::size_t page = 0; page < owners.size(); ++page) {
        file << static_cast<int>(page) << "[";
        for (int owner : owners[page]) file << ObjectRef{owner} << " ";
        file << "]";
    }
    file << "]>>\n";
    file.endObject();

    const StructureTreeObjects written{root, nodes.front().object, parentTree,
                                       static_cast<int>(pageObjects.size())};
    file.beginObject(root, Packing::Open);
    file << "<</Type /StructTreeRoot /K " << ObjectRef{written.document} << "/ParentTree "
         << ObjectRef{parentTree} << "/ParentTreeNextKey " << written.nextKey << ">>\n";
    file.endObject();
    return written;
}

}  // namespace bp::pdf
