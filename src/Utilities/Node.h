#ifndef UTILITIES_NODE_H
#define UTILITIES_NODE_H

#include <string>
#include <string_view>
#include <vector>

#include "Utilities/SExpression.h"
#include "Utilities/Variant.h"

// A parenthesised group of a message: its first word (header) and its children in text order.
// The node owns its children: they are released on every fParse and when the node goes.
class Node : public SExpression {
  public:
    // Groups nested deeper than this are not built: fParse then leaves the root empty, so a
    // hostile message can neither exhaust the stack nor cost quadratic time.
    static constexpr int kMaxDepth = 64;

    Node();
    ~Node() override;
    // Copies are deep: each node owns its own children.
    Node(const Node& other);
    Node& operator=(const Node& other);

    // Parses one group, "(header child child ...)", into this node (appending to it).
    void parse(std::string s) override;
    // Parses a whole message, a sequence of top-level groups, into this node as root.
    void fParse(std::string str);

    int getSize();
    // The child at position i as a node; null when out of range or when it is a leaf.
    Node* getNode(int i);
    // The first direct child node whose header is exactly s; null when there is none.
    Node* getNode(std::string s);
    // The first leaf at position i or later; the one-space value " " when there is none.
    Variant getAtomic(int i);
    std::string getMheader() const;

    std::string mHeader;
    std::vector<SExpression*> vec;

  private:
    void clearChildren();
    // Returns false when the nesting limit was reached somewhere below this node.
    bool parseGroup(std::string_view s, int depth);
    bool addPiece(std::string_view piece, int depth);
};

#endif
