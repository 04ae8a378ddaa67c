#pragma once
// What a drawn item is to a reader of the document, as the template says: part of the logical
// structure (a heading, a paragraph, a table cell) or an artifact (layout, pagination) that a
// screen reader skips. Tagged PDF builds its structure tree from these.
#include <cstdint>
#include <string>

namespace bp {

enum class TagRole : std::uint8_t { Layout, Pagination, H1, H2, P, TH, TD };

inline bool isArtifact(TagRole role) { return role == TagRole::Layout || role == TagRole::Pagination; }
inline bool isTableCell(TagRole role) { return role == TagRole::TH || role == TagRole::TD; }

// Items with the same section, placement, row and cell make one structure element (a label and
// its value, the two lines of a column heading). Sections read in rank order; within a section
// by placement (one per band printed), row and cell.
struct ContentTag {
    // Text a template does not describe is read after everything else, each band on its own.
    static constexpr std::uint16_t kUnranked = 0xffff;

    TagRole role = TagRole::P;
    std::uint16_t section = kUnranked;
    std::uint16_t row = 0;
    std::uint16_t cell = 0;
    int placement = 0;
    bool operator==(const ContentTag&) const = default;
};

// What a whole document says of itself: its title (GBK) and its language (BCP 47).
struct DocumentFacts {
    std::string title;
    std::string language;
};

}  // namespace bp
