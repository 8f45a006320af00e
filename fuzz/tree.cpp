// The message tree on any text: parsing and every lookup the world model makes must stay in
// bounds and finish.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Utilities/Node.h"
#include "Utilities/Variant.h"

namespace {

// Reads every leaf of the tree in every form the agent asks for, and every group by name.
void visit(Node& node, int depth) {
    for (int i = 0; i <= node.getSize(); ++i) {
        Variant leaf = node.getAtomic(i);
        (void)leaf.to<std::string>();
        (void)leaf.to<float>();
        (void)leaf.to<double>();
        Node* child = node.getNode(i);
        if (child != nullptr && depth < Node::kMaxDepth + 2) {
            (void)node.getNode(child->getMheader());
            visit(*child, depth + 1);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Node root;
    root.fParse(text);
    visit(root, 0);
    Node copy(root);
    copy.fParse(text);  // a second parse into a used tree releases the old children
    visit(copy, 0);
    Node group;
    group.parse(text);
    visit(group, 0);
    return 0;
}
