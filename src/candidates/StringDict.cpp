/*
 * Stores texts as a growing list of nodes, where a node is either a leaf pointing at a stored
 * string or a pair of earlier ids. intern and join look in two hash maps before adding a node, so
 * repeated requests give the same id. That parts come before the joins made of them is what lets
 * text, compact and deserialize work without recursion or cycle checks. The maps and the id of the
 * empty text follow from the nodes and leaves, so compact and deserialize replace those two and
 * then call rebuildIndex.
 */
#include "StringDict.h"

#include <cstring>

// Id 0 is left out of m_leafIds, so interning an empty or null string finds id 1, the empty text,
// and not the missing value.
StringDict::StringDict()
{
    m_nodes.push_back({kLeaf, 0}); // id 0: the empty value, never spelled out
    m_leaves.push_back(QString());
    m_emptyText = addLeaf(QString(""));
}

// Does not look for an equal text: callers check first, or the map would forget the earlier id.
uint32_t StringDict::addLeaf(const QString& text)
{
    const uint32_t id = uint32_t(m_nodes.size());
    m_nodes.push_back({kLeaf, uint32_t(m_leaves.size())});
    m_leaves.push_back(text);
    m_leafIds.insert(text, id);
    return id;
}

uint32_t StringDict::intern(const QString& text)
{
    const auto it = m_leafIds.constFind(text);
    if (it != m_leafIds.constEnd())
        return it.value();
    return addLeaf(text);
}

// An empty side adds no node, the other id is returned as it is: join(5, kEmpty) and
// join(m_emptyText, 5) are both 5. Sharing goes by the pair of ids, not by the spelled text, so
// "ab"+"c" and "a"+"bc" get different ids.
uint32_t StringDict::join(uint32_t left, uint32_t right)
{
    if (left == kEmpty)
        return right == kEmpty ? kEmpty : right;
    if (right == kEmpty || right == m_emptyText)
        return left;
    if (left == m_emptyText)
        return right;
    // The left id fills the high half, so (1, 2) and (2, 1) are different keys.
    const uint64_t key = (uint64_t(left) << 32) | right;
    const auto it = m_joins.find(key);
    if (it != m_joins.end())
        return it->second;
    const uint32_t id = uint32_t(m_nodes.size());
    m_nodes.push_back({left, right});
    m_joins.emplace(key, id);
    return id;
}

QString StringDict::text(uint32_t id, int maxLength) const
{
    QString out;
    if (id == kEmpty || id >= m_nodes.size())
        return out;
    // Walk the join tree left to right without recursion: inversions can stack
    // thousands of prefixes, and only the first characters are ever shown.
    std::vector<uint32_t> stack{id};
    while (!stack.empty() && out.size() < maxLength) {
        const uint32_t cur = stack.back();
        stack.pop_back();
        const Node& n = m_nodes[cur];
        if (n.left == kLeaf) {
            out += m_leaves[n.right];
        } else {
            // The right part goes on the stack first, so the left one is popped and spelled first.
            stack.push_back(n.right);
            stack.push_back(n.left);
        }
    }
    // The last leaf is added whole and may run past the limit.
    if (out.size() > maxLength)
        out.truncate(maxLength);
    return out;
}

// An estimate: map entries count as a flat 32 bytes, characters as two.
size_t StringDict::memoryBytes() const
{
    size_t bytes = m_nodes.capacity() * sizeof(Node) + m_joins.size() * 32 + m_leafIds.size() * 32;
    for (const QString& s : m_leaves)
        bytes += sizeof(QString) + size_t(s.capacity()) * 2;
    return bytes;
}

// Ids held outside, as in columns, must be translated with the returned table, since the old ones
// no longer apply.
std::vector<uint32_t> StringDict::compact(std::vector<uint8_t> live)
{
    live.resize(m_nodes.size(), 0);
    live[0] = 1;
    live[m_emptyText] = 1;
    // A join only points to earlier ids, so one pass downwards marks what the live
    // ids are made of.
    for (size_t id = m_nodes.size(); id-- > 1;)
        if (live[id] && m_nodes[id].left != kLeaf)
            live[m_nodes[id].left] = live[m_nodes[id].right] = 1;
    std::vector<uint32_t> remap(m_nodes.size(), 0);
    std::vector<Node> nodes{m_nodes[0]};
    std::vector<QString> leaves{QString()};
    // Going upwards, the parts of a join already have their new ids. With leaves 2, 3, 4 and join
    // 5 = (2, 4), where only 5 is marked live, 3 goes, 4 becomes 3 and 5 becomes 4 = (2, 3).
    for (size_t id = 1; id < m_nodes.size(); ++id) {
        if (!live[id])
            continue;
        const Node& n = m_nodes[id];
        remap[id] = uint32_t(nodes.size());
        if (n.left == kLeaf) {
            nodes.push_back({kLeaf, uint32_t(leaves.size())});
            leaves.push_back(m_leaves[n.right]);
        } else {
            nodes.push_back({remap[n.left], remap[n.right]});
        }
    }
    m_nodes = std::move(nodes);
    m_leaves = std::move(leaves);
    rebuildIndex();
    return remap;
}

namespace {
// Written in the machine's own byte order, which getU32 expects.
void putU32(QByteArray& out, uint32_t v)
{
    char b[4];
    std::memcpy(b, &v, 4);
    out.append(b, 4);
}
bool getU32(const QByteArray& in, qsizetype& pos, uint32_t& v)
{
    if (pos + 4 > in.size())
        return false;
    std::memcpy(&v, in.constData() + pos, 4);
    pos += 4;
    return true;
}
} // namespace

// Layout: node count, then per node (left, right); leaf count, then per leaf its
// UTF-8 length and bytes. Leaf 0 (the empty value) is not written.
QByteArray StringDict::serialize() const
{
    QByteArray out;
    out.reserve(int(m_nodes.size() * 8 + 64));
    putU32(out, uint32_t(m_nodes.size()));
    for (const Node& n : m_nodes) {
        putU32(out, n.left);
        putU32(out, n.right);
    }
    // The count includes leaf 0, although its text is skipped.
    putU32(out, uint32_t(m_leaves.size()));
    for (size_t i = 1; i < m_leaves.size(); ++i) {
        const QByteArray u = m_leaves[i].toUtf8();
        putU32(out, uint32_t(u.size()));
        out.append(u);
    }
    return out;
}

// Everything is read into local vectors and moved into place after the last check, which keeps the
// old content on failure.
bool StringDict::deserialize(const QByteArray& data)
{
    qsizetype pos = 0;
    uint32_t nodeCount = 0;
    // At least the empty value and the empty text must be there. The size check comes before the
    // allocation, so a wrong count can't ask for far more memory than the data would fill.
    if (!getU32(data, pos, nodeCount) || nodeCount < 2 || qsizetype(nodeCount) * 8 > data.size())
        return false;
    std::vector<Node> nodes(nodeCount);
    for (Node& n : nodes)
        if (!getU32(data, pos, n.left) || !getU32(data, pos, n.right))
            return false;
    uint32_t leafCount = 0;
    if (!getU32(data, pos, leafCount) || leafCount < 2 || leafCount > nodeCount)
        return false;
    std::vector<QString> leaves(leafCount);
    for (uint32_t i = 1; i < leafCount; ++i) {
        uint32_t len = 0;
        if (!getU32(data, pos, len) || pos + qsizetype(len) > data.size())
            return false;
        leaves[i] = QString::fromUtf8(data.constData() + pos, qsizetype(len));
        pos += len;
    }
    // Every join must point to earlier ids, every leaf to a stored text.
    for (uint32_t id = 0; id < nodeCount; ++id) {
        const Node& n = nodes[id];
        // For id 0 no earlier id exists, so it has to be a leaf.
        if (n.left == kLeaf ? n.right >= leafCount : (n.left >= id || n.right >= id))
            return false;
    }
    m_nodes = std::move(nodes);
    m_leaves = std::move(leaves);
    rebuildIndex();
    return true;
}

// Starts at id 1 to keep the empty value out of the map. If no leaf is empty, a new one is added
// at the end, which leaves the other ids unchanged.
void StringDict::rebuildIndex()
{
    m_leafIds.clear();
    m_joins.clear();
    m_emptyText = kEmpty;
    for (uint32_t id = 1; id < m_nodes.size(); ++id) {
        const Node& n = m_nodes[id];
        if (n.left == kLeaf) {
            m_leafIds.insert(m_leaves[n.right], id);
            if (m_leaves[n.right].isEmpty() && m_emptyText == kEmpty)
                m_emptyText = id;
        } else {
            m_joins.emplace((uint64_t(n.left) << 32) | n.right, id);
        }
    }
    if (m_emptyText == kEmpty)
        m_emptyText = addLeaf(QString(""));
}
