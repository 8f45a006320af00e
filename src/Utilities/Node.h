#ifndef UTILITIES_NODE_H
#define UTILITIES_NODE_H

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Utilities/Atomic.h"
#include "Utilities/SExpression.h"
#include "Utilities/Variant.h"

// A parenthesised group of a message: its first word (header) and its children in text order.
//
// The elements of a tree belong to the node that built it (by fParse, parse or copying) and live
// as long as that node. A re-parse does not release them: it hands the same elements out again,
// so the world model's tree, re-parsed every cycle, costs no allocation once it has seen the
// largest message. `vec` only refers to the elements; it owns none of them.
class Node : public SExpression {
  public:
    // Groups nested deeper than this are not built: fParse then leaves the root empty, so a
    // hostile message can neither exhaust the stack nor cost quadratic time.
    static constexpr int kMaxDepth = 64;

    Node();
    ~Node() override;
    // Copies are deep: the copy builds its own elements.
    Node(const Node& other);
    Node& operator=(const Node& other);

    // Parses one group, "(header child child ...)", into this node (appending to it).
    void parse(std::string s) override;
    // Parses a whole message, a sequence of top-level groups, into this node as root.
    void fParse(std::string_view str);

    int getSize();
    // The child at position i as a node; null when out of range or when it is a leaf.
    Node* getNode(int i);
    // The first direct child node whose header is exactly s; null when there is none.
    Node* getNode(const std::string& s);
    Node* getNode(const char* s);
    // The first leaf at position i or later; the one-space value " " when there is none.
    Variant getAtomic(int i);
    // The same leaf's value without a copy; null when there is none.
    const Variant* findAtomic(int i) const;
    std::string getMheader() const;

    std::string mHeader;
    std::vector<SExpression*> vec;

  private:
    // The elements this node has built, in the order they were handed out; those past the
    // counts are free for the next parse.
    struct Store {
        std::vector<std::unique_ptr<Node>> nodes;
        std::vector<std::unique_ptr<Atomic>> leaves;
        size_t nodesInUse = 0;
        size_t leavesInUse = 0;
    };

    Node* findNode(std::string_view name);
    // One pass over a message in the form the server writes; false, with a partial tree, at the
    // first thing outside that form (then the general rules decide).
    bool parsePlainMessage(std::string_view text);
    bool parsePlainGroup(const char*& cursor, const char* end, int depth, Node& owner);
    // The general grouping rules for any text.
    void parseAnyMessage(std::string_view text);
    // An element from this node's store, or a new one added to it: a node without children
    // (its header is left for the caller to set), a leaf holding text.
    Node* takeNode();
    Atomic* takeLeaf(std::string_view text);
    // Returns false when the nesting limit was reached somewhere below this node. New elements
    // come from owner's store.
    bool parseGroup(std::string_view s, int depth, Node& owner);
    bool addPiece(std::string_view piece, int depth, Node& owner);
    void copyChildren(const Node& from, Node& owner);

    Store store_;
};

#endif
