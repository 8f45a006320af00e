#ifndef UTILITIES_SEXPRESSION_H
#define UTILITIES_SEXPRESSION_H

#include <string>

// One element of a parsed message tree: a group (Node) or a leaf (Atomic).
class SExpression {
  public:
    // Virtual so that a Node can release its children through their base pointers.
    virtual ~SExpression() = default;

    virtual void parse(std::string s) = 0;
};

#endif
