#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include <QByteArray>
#include <QHash>
#include <QString>

// The texts of a candidate table (reasons, comparison keys) as small ids. The same
// reason stands in millions of rows, and the reason column is extended by joining
// (the inversions' prefix in front), so an id is either a plain text or the join
// of two ids; texts are only spelled out when shown.
//
// Id 0 is the empty value. Joined ids are shared: joining the same two ids twice
// gives the same id. Two plain texts that are equal have the same id.
class StringDict {
public:
    static constexpr uint32_t kEmpty = 0;
    // Texts are shown and stored at most this long.
    static constexpr int kMaxShown = 255;

    StringDict();

    // The id of a plain text (the empty text "" is a value, not kEmpty).
    uint32_t intern(const QString& text);
    // The text join: kEmpty counts as empty text, kEmpty joined to kEmpty is kEmpty.
    uint32_t join(uint32_t left, uint32_t right);
    // The text of an id, cut at `maxLength` characters; empty text for kEmpty.
    QString text(uint32_t id, int maxLength = kMaxShown) const;
    bool isEmptyValue(uint32_t id) const { return id == kEmpty; }
    // The id of "" (kept apart from kEmpty, the missing value).
    uint32_t emptyText() const { return m_emptyText; }

    // Ids handed out so far (every id is below this).
    uint32_t size() const { return uint32_t(m_nodes.size()); }
    size_t memoryBytes() const;

    // Drops the ids not marked live (with what only they use) and renumbers the
    // rest in the same order; returns the new id of every old id (0 when dropped).
    // The empty text stays.
    std::vector<uint32_t> compact(std::vector<uint8_t> live);

    QByteArray serialize() const;
    // Replaces the content; false (content unchanged) when the data is damaged.
    bool deserialize(const QByteArray& data);

private:
    struct Node {
        uint32_t left;  // kLeaf for a plain text
        uint32_t right; // index into m_leaves for a plain text
    };
    static constexpr uint32_t kLeaf = 0xFFFFFFFFu;

    uint32_t addLeaf(const QString& text);
    void rebuildIndex();

    std::vector<Node> m_nodes;
    std::vector<QString> m_leaves;
    QHash<QString, uint32_t> m_leafIds;
    std::unordered_map<uint64_t, uint32_t> m_joins;
    uint32_t m_emptyText = 0;
};
