/*
 * Runs two outside programs over a PDF, turns what each prints into the same kind of StructureNode
 * tree, and flattens such a tree into one line per top-level element. The pdfinfo text is rebuilt
 * from its indentation, while the pdf.js output is parsed as JSON. Both readers strip blanks from
 * the text, so that differences in spacing do not show when outlines are compared.
 */
#include "tests/export/StructureOutline.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <algorithm>
#include <filesystem>
#include <sstream>

#include "tests/common/ProcessRun.h"
#include "tests/common/TestSupport.h"

namespace bp::test {
namespace {

std::string withoutSpaces(std::string text) {
    std::erase_if(text, [](char c) { return c == ' ' || c == '\t' || c == '\n'; });
    return text;
}

// The node's own text comes first, then its alternate text, then the children depth first: a P
// with "a" and a child with "b" in "en" reads "a[en]b".
std::string allText(const StructureNode& node) {
    std::string text = node.lang.empty() ? node.text : "[" + node.lang + "]" + node.text;
    if (!node.alt.empty()) text += "{" + node.alt + "}";
    for (const StructureNode& child : node.children) text += allText(child);
    return text;
}

const StructureNode* childOf(const StructureNode& node, const std::string& role) {
    const auto found = std::find_if(node.children.begin(), node.children.end(),
                                    [&](const StructureNode& child) { return child.role == role; });
    // The pointer leads into node.children, so it holds only while that vector lives unchanged.
    return found == node.children.end() ? nullptr : &*found;
}

std::string cellsOf(const StructureNode& row, bool withScope) {
    std::string out;
    for (const StructureNode& cell : row.children) {
        if (!out.empty()) out += '|';
        out += allText(cell);
        if (withScope && cell.role == "TH" && !cell.scope.empty()) out += "/" + cell.scope;
    }
    return out;
}

// A two-cell header A, B over three body rows of two cells gives "Table [A|B] 3 rows". Without a
// header the first body row is shown in the brackets and still counted.
std::string tableLine(const StructureNode& table) {
    const StructureNode* head = childOf(table, "THead");
    const StructureNode* body = childOf(table, "TBody");
    // Named so that the reference below has a vector to bind to, without a copy, when there is no
    // TBody.
    const std::vector<StructureNode> none;
    const std::vector<StructureNode>& rows = body ? body->children : none;
    std::string line = "Table [";
    std::size_t columns = 0;
    if (head && !head->children.empty()) {
        line += cellsOf(head->children.front(), true);
        columns = head->children.front().children.size();
    } else if (!rows.empty()) {
        line += cellsOf(rows.front(), true);
        columns = rows.front().children.size();
    }
    line += "] " + std::to_string(rows.size()) + " rows";
    for (const StructureNode& row : rows)
        if (row.role != "TR" || row.children.size() != columns) return line + " ragged";
    return line;
}

// "  TH:" -> depth 1, role TH.
StructureNode* parentAt(StructureNode& root, int depth) {
    // Following the last child at each level finds the branch still being read. An indent deeper
    // than the tree stops at the deepest node there is.
    StructureNode* node = &root;
    for (int i = 0; i < depth && !node->children.empty(); ++i) node = &node->children.back();
    return node;
}

StructureNode fromJson(const QJsonObject& object) {
    StructureNode node;
    node.role = object.value(QStringLiteral("role")).toString().toStdString();
    node.text = withoutSpaces(object.value(QStringLiteral("text")).toString().toStdString());
    node.lang = object.value(QStringLiteral("lang")).toString().toStdString();
    node.alt = object.value(QStringLiteral("alt")).toString().toStdString();
    for (const auto& child : object.value(QStringLiteral("children")).toArray())
        node.children.push_back(fromJson(child.toObject()));
    return node;
}

}  // namespace

StructureNode popplerStructure(const std::string& pdf, const std::string& password) {
    std::vector<std::string> arguments{"-struct-text"};
    if (!password.empty()) arguments.insert(arguments.end(), {"-upw", password});
    arguments.push_back(pdf);
    std::istringstream lines(runProcess("/usr/bin/pdfinfo", arguments).out);
    StructureNode root;  // holds the Document
    // Points into a children vector that a later push_back may reallocate, so it is set anew right
    // after each push.
    StructureNode* last = nullptr;
    for (std::string line; std::getline(lines, line);) {
        const std::size_t indent = line.find_first_not_of(' ');
        if (indent == std::string::npos) continue;
        const std::string content = line.substr(indent);
        if (content.front() == '"') {
            if (last) last->text += withoutSpaces(content.substr(1, content.size() - 2));
        } else if (content.front() == '/') {
            // Skips "/Scope " and the slash of the value: "/Scope /Column" leaves "Column".
            if (last && content.rfind("/Scope ", 0) == 0) last->scope = content.substr(8);
        } else {
            StructureNode node;
            node.role = content.substr(0, content.find_first_of(" :"));
            // Two spaces make one level: an indent of 4 is depth 2, so the parent is the last
            // child of the last top-level node.
            StructureNode* parent = parentAt(root, static_cast<int>(indent / 2));
            parent->children.push_back(std::move(node));
            last = &parent->children.back();
        }
    }
    return root.children.empty() ? StructureNode{} : root.children.front();
}

std::string pdfjsReader() {
    const std::string folder = sourcePath("tests/pdf/pdfjs");
    return std::filesystem::exists(folder + "/node_modules/pdfjs-dist") ? folder : std::string();
}

StructureNode pdfjsStructure(const std::string& pdf, const std::string& password) {
    std::vector<std::string> arguments{pdfjsReader() + "/structure.mjs", pdf};
    if (!password.empty()) arguments.push_back(password);
    const std::string out = runProcess("/usr/bin/node", arguments).out;
    const QJsonObject root =
        QJsonDocument::fromJson(QByteArray::fromStdString(out)).object();  // pdf.js: Root > Document
    // Output that is not JSON parses to an empty object, which has no Document child and so ends
    // as an empty node.
    const StructureNode tree = fromJson(root);
    const StructureNode* document = childOf(tree, "Document");
    // Returned as a copy, since document points into the local tree.
    return document ? *document : StructureNode{};
}

std::vector<std::string> outlineOf(const StructureNode& document) {
    std::vector<std::string> lines;
    for (const StructureNode& child : document.children)
        lines.push_back(child.role == "Table" ? tableLine(child) : child.role + " " + allText(child));
    return lines;
}

}  // namespace bp::test
