#ifndef UTILITIES_SEXPRESSION_H
#define UTILITIES_SEXPRESSION_H

#include <string>

// One element of a parsed message tree: a group (Node) or a leaf (Atomic).
class SExpression {
  public:
    // Virtual so that a tree can release its elements through their base pointers.
    virtual ~SExpression() = default;

    virtual void parse(std::string s) = 0;

    // The kind is kept as a flag: lookups test it for every child, a dynamic_cast costs more.
    bool isNode() const { return isNode_; }

  protected:
    explicit SExpression(bool isNode) : isNode_(isNode) {}
    SExpression(const SExpression&) = default;
    SExpression& operator=(const SExpression&) = default;

  private:
    bool isNode_;
};

#endif
