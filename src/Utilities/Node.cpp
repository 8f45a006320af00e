#include "Utilities/Node.h"

#include <cstddef>
#include <memory>
#include <utility>

#include "Utilities/Atomic.h"
#include "Utilities/Truncate.h"

Node::Node() = default;

Node::~Node() { clearChildren(); }

Node::Node(const Node& other) : SExpression(other), mHeader(other.mHeader) {
    vec.reserve(other.vec.size());
    for (SExpression* child : other.vec) {
        if (auto* node = dynamic_cast<Node*>(child)) {
            vec.push_back(new Node(*node));
        } else if (auto* leaf = dynamic_cast<Atomic*>(child)) {
            vec.push_back(new Atomic(*leaf));
        }
    }
}

Node& Node::operator=(const Node& other) {
    if (this != &other) {
        Node copy(other);
        clearChildren();
        mHeader = std::move(copy.mHeader);
        vec = std::move(copy.vec);
        copy.vec.clear();
    }
    return *this;
}

void Node::clearChildren() {
    for (SExpression* child : vec) delete child;
    vec.clear();
}

void Node::parse(std::string s) {
    const size_t before = vec.size();
    if (!parseGroup(s, 1)) {
        // Too deeply nested: drop what this call added rather than keep half a tree.
        for (size_t i = before; i < vec.size(); ++i) delete vec[i];
        vec.resize(before);
    }
}

void Node::fParse(std::string str) {
    clearChildren();
    mHeader = " ";
    if (str.size() < 2) return;

    // Outside the groups only spaces may stand; anything else, or unbalanced parentheses,
    // leaves the root empty.
    std::ptrdiff_t depth = 0;
    for (char c : str) {
        if (depth == 0 && c != '(' && c != ' ') return;
        if (c == '(') ++depth;
        if (c == ')') --depth;
    }
    if (depth != 0) return;

    const std::string_view text(str);
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '(') ++depth;
        if (text[i] == ')') --depth;
        if (depth != 0) continue;
        const std::string_view piece = truncateView(text.substr(start, i - start + 1));
        // A lone space between groups is carried into the next piece and trimmed there.
        if (piece.size() == 1) continue;
        auto child = std::make_unique<Node>();
        const bool built = child->parseGroup(piece, 1);
        vec.push_back(child.get());
        child.release();
        if (!built) {
            clearChildren();
            return;
        }
        start = i + 1;
    }
}

bool Node::parseGroup(std::string_view s, int depth) {
    const size_t n = s.size();
    // Position 0 is taken to be the opening parenthesis; the header runs to a space or ')'.
    size_t j = 1;
    while (j < n && s[j] != ' ' && s[j] != ')') ++j;
    if (j > 1) mHeader.append(s.data() + 1, j - 1);

    std::ptrdiff_t level = 0;  // nesting below this group; -1 once its own ')' is passed
    bool inQuotes = false;     // inside "..." parentheses do not count and spaces do not cut
    size_t start = j + 1;
    for (size_t i = j + 1; i < n; ++i) {
        const char c = s[i];
        if (!inQuotes) {
            if (c == '(') ++level;
            if (c == ')') --level;
        }
        if (c == '"') inQuotes = !inQuotes;
        if (level == 0 && (c == ' ' || c == ')') && !inQuotes) {
            // A nested group keeps its ')'; a separating space stays at the front of the next
            // piece, where trimming removes it.
            const bool closes = (c == ')');
            if (!addPiece(s.substr(start, i - start + (closes ? 1 : 0)), depth)) return false;
            start = closes ? i + 1 : i;
        } else if (level == -1 && c == ')') {
            if (!addPiece(s.substr(start, i - start), depth)) return false;
            start = i;
        }
    }
    return true;
}

bool Node::addPiece(std::string_view piece, int depth) {
    const std::string_view item = truncateView(piece);
    if (item.empty()) return true;
    if (item[0] == '(') {
        if (depth >= kMaxDepth) return false;
        auto child = std::make_unique<Node>();
        const bool built = child->parseGroup(item, depth + 1);
        vec.push_back(child.get());
        child.release();
        return built;
    }
    auto leaf = std::make_unique<Atomic>();
    leaf->parse(std::string(item));
    vec.push_back(leaf.get());
    leaf.release();
    return true;
}

int Node::getSize() { return static_cast<int>(vec.size()); }

Node* Node::getNode(int i) {
    if (i < 0 || i >= getSize()) return nullptr;
    return dynamic_cast<Node*>(vec[i]);
}

Node* Node::getNode(std::string s) {
    for (SExpression* child : vec) {
        auto* node = dynamic_cast<Node*>(child);
        if (node != nullptr && node->mHeader == s) return node;
    }
    return nullptr;
}

Variant Node::getAtomic(int i) {
    if (i >= 0) {
        for (size_t k = static_cast<size_t>(i); k < vec.size(); ++k) {
            if (auto* leaf = dynamic_cast<Atomic*>(vec[k])) return leaf->getmValue();
        }
    }
    return Variant(" ");
}

std::string Node::getMheader() const { return mHeader; }
