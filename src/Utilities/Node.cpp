#include "Utilities/Node.h"

#include <cstddef>
#include <cstring>
#include <utility>

#include "Utilities/Truncate.h"

namespace {

// A reused element keeps its storage up to these sizes, far above what the server sends; one
// odd huge message must not leave every element holding that much.
const size_t kKeptChildren = 256;
const size_t kKeptText = 256;

// Sets text. The server's words keep their lengths from one message to the next ("13.31" becomes
// "13.30"): written over the old text in place, that costs no call into the string library.
void setText(std::string& target, std::string_view text) {
    const size_t n = text.size();
    if (n > target.size()) {
        target.assign(text.data(), n);
        return;
    }
    if (n > 0) std::memcpy(&target[0], text.data(), n);
    if (n < target.size()) target.resize(n);
}

}  // namespace

Node::Node() : SExpression(true) {}

Node::~Node() = default;

Node::Node(const Node& other) : SExpression(other), mHeader(other.mHeader) {
    copyChildren(other, *this);
}

Node& Node::operator=(const Node& other) {
    if (this != &other) {
        // Built apart first: other may be an element of this node's own tree.
        Node copy(other);
        mHeader.swap(copy.mHeader);
        vec.swap(copy.vec);
        std::swap(store_, copy.store_);
    }
    return *this;
}

void Node::copyChildren(const Node& from, Node& owner) {
    vec.reserve(from.vec.size());
    for (const SExpression* child : from.vec) {
        if (child->isNode()) {
            const Node& source = static_cast<const Node&>(*child);
            Node* node = owner.takeNode();
            node->mHeader = source.mHeader;
            node->copyChildren(source, owner);
            vec.push_back(node);
        } else {
            vec.push_back(owner.takeLeaf(static_cast<const Atomic&>(*child).mValue.storage));
        }
    }
}

inline Node* Node::takeNode() {
    if (store_.nodesInUse == store_.nodes.size()) store_.nodes.push_back(std::make_unique<Node>());
    Node* node = store_.nodes[store_.nodesInUse++].get();
    if (node->mHeader.capacity() > kKeptText) std::string().swap(node->mHeader);
    if (node->vec.capacity() > kKeptChildren)
        std::vector<SExpression*>().swap(node->vec);
    else
        node->vec.clear();
    return node;
}

inline Atomic* Node::takeLeaf(std::string_view text) {
    if (store_.leavesInUse == store_.leaves.size())
        store_.leaves.push_back(std::make_unique<Atomic>());
    Atomic* leaf = store_.leaves[store_.leavesInUse++].get();
    if (leaf->mValue.storage.capacity() > kKeptText) std::string().swap(leaf->mValue.storage);
    setText(leaf->mValue.storage, text);
    return leaf;
}

void Node::parse(std::string s) {
    const size_t before = vec.size();
    const size_t nodesBefore = store_.nodesInUse;
    const size_t leavesBefore = store_.leavesInUse;
    if (!parseGroup(s, 1, *this)) {
        // Too deeply nested: drop what this call added rather than keep half a tree.
        vec.resize(before);
        store_.nodesInUse = nodesBefore;
        store_.leavesInUse = leavesBefore;
    }
}

void Node::fParse(std::string_view text) {
    vec.clear();
    store_.nodesInUse = 0;
    store_.leavesInUse = 0;
    mHeader.assign(" ");
    if (text.size() < 2) return;
    if (parsePlainMessage(text)) return;
    vec.clear();
    store_.nodesInUse = 0;
    store_.leavesInUse = 0;
    parseAnyMessage(text);
}

namespace {

// A character of a header or leaf in the plain form: anything but the separators and the
// characters that the general rules treat specially (quotes, tabs).
struct PlainWordChars {
    bool table[256];
    constexpr PlainWordChars() : table() {
        for (int c = 0; c < 256; ++c)
            table[c] = c != ' ' && c != '(' && c != ')' && c != '"' && c != '\t';
    }
};
constexpr PlainWordChars kPlainWordChars;

bool isPlainWordChar(char c) { return kPlainWordChars.table[static_cast<unsigned char>(c)]; }

// The end of the word starting at p: its first character that is not a plain word character.
// Needs no bound: a plain message ends in a character that ends every word.
const char* plainWordEnd(const char* p) {
    while (isPlainWordChar(*p)) ++p;
    return p;
}

}  // namespace

// The plain form: groups separated by at most one space; a group is "(" header, then leaves
// and groups each after one space (a group may also follow a group directly), then ")". On
// such text the general rules give exactly the tree built here in one pass.
bool Node::parsePlainMessage(std::string_view text) {
    const char* p = text.data();
    const char* const end = p + text.size();
    if (isPlainWordChar(end[-1])) return false;  // so that every word ends inside the text
    if (*p == ' ') ++p;
    while (p != end) {
        if (*p != '(') return false;
        Node* child = takeNode();
        vec.push_back(child);
        if (!child->parsePlainGroup(p, end, 1, *this)) return false;
        if (p != end && *p == ' ') ++p;
    }
    return true;
}

bool Node::parsePlainGroup(const char*& cursor, const char* end, int depth, Node& owner) {
    const char* p = cursor + 1;  // past "("
    if (p == end) return false;
    const char* word = p;
    p = plainWordEnd(p);
    if (p == word || p == end) return false;
    setText(mHeader, std::string_view(word, static_cast<size_t>(p - word)));
    bool afterGroup = false;
    for (;;) {
        const char c = *p;
        if (c == ')') {
            cursor = p + 1;
            return true;
        }
        if (c == ' ') {
            if (++p == end) return false;
        } else if (c != '(' || !afterGroup) {
            return false;
        }
        if (*p == '(') {
            if (depth >= kMaxDepth) return false;
            Node* child = owner.takeNode();
            vec.push_back(child);
            if (!child->parsePlainGroup(p, end, depth + 1, owner) || p == end) return false;
            afterGroup = true;
        } else {
            word = p;
            p = plainWordEnd(p);
            if (p == word || p == end) return false;
            vec.push_back(owner.takeLeaf(std::string_view(word, static_cast<size_t>(p - word))));
            afterGroup = false;
        }
    }
}

void Node::parseAnyMessage(std::string_view text) {
    if (text.size() < 2) return;

    // Outside the groups only spaces may stand; anything else, or unbalanced parentheses,
    // leaves the root empty.
    std::ptrdiff_t depth = 0;
    for (char c : text) {
        if (depth == 0 && c != '(' && c != ' ') return;
        if (c == '(') ++depth;
        if (c == ')') --depth;
    }
    if (depth != 0) return;

    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '(') ++depth;
        if (text[i] == ')') --depth;
        if (depth != 0) continue;
        const std::string_view piece = truncateView(text.substr(start, i - start + 1));
        // A lone space between groups is carried into the next piece and trimmed there.
        if (piece.size() == 1) continue;
        Node* child = takeNode();
        child->mHeader.clear();  // the general rules append the header
        vec.push_back(child);
        if (!child->parseGroup(piece, 1, *this)) {
            vec.clear();
            return;
        }
        start = i + 1;
    }
}

bool Node::parseGroup(std::string_view s, int depth, Node& owner) {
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
            if (!addPiece(s.substr(start, i - start + (closes ? 1 : 0)), depth, owner))
                return false;
            start = closes ? i + 1 : i;
        } else if (level == -1 && c == ')') {
            if (!addPiece(s.substr(start, i - start), depth, owner)) return false;
            start = i;
        }
    }
    return true;
}

bool Node::addPiece(std::string_view piece, int depth, Node& owner) {
    const std::string_view item = truncateView(piece);
    if (item.empty()) return true;
    if (item[0] == '(') {
        if (depth >= kMaxDepth) return false;
        Node* child = owner.takeNode();
        child->mHeader.clear();
        vec.push_back(child);
        return child->parseGroup(item, depth + 1, owner);
    }
    vec.push_back(owner.takeLeaf(item));
    return true;
}

int Node::getSize() { return static_cast<int>(vec.size()); }

Node* Node::getNode(int i) {
    if (i < 0 || i >= getSize() || !vec[i]->isNode()) return nullptr;
    return static_cast<Node*>(vec[i]);
}

Node* Node::findNode(std::string_view name) {
    for (SExpression* child : vec) {
        if (child->isNode() && static_cast<Node*>(child)->mHeader == name)
            return static_cast<Node*>(child);
    }
    return nullptr;
}

Node* Node::getNode(const std::string& s) { return findNode(s); }

Node* Node::getNode(const char* s) { return s == nullptr ? nullptr : findNode(s); }

const Variant* Node::findAtomic(int i) const {
    if (i < 0) return nullptr;
    for (size_t k = static_cast<size_t>(i); k < vec.size(); ++k) {
        if (!vec[k]->isNode()) return &static_cast<const Atomic*>(vec[k])->mValue;
    }
    return nullptr;
}

Variant Node::getAtomic(int i) {
    const Variant* value = findAtomic(i);
    return value != nullptr ? *value : Variant(" ");
}

std::string Node::getMheader() const { return mHeader; }
