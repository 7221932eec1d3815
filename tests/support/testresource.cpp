/*
 * Writes resource blobs in memory and registers them with Qt. build() turns the paths into a tree
 * of nodes, numbers them breadth first, then writes names, file data and tree nodes as separate
 * blocks and joins them behind a header. registerFiles() keeps each accepted blob in a
 * process-wide list, which unregisterAll() walks and empties.
 */
#include "testresource.h"

#include <QList>
#include <QResource>
#include <QStringList>
#include <QtEndian>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Layout of a version 1 resource blob: a 20-byte header ("qres", version, then the offsets of
// the node tree, the file data and the names, all big-endian), 14-byte tree nodes, names as
// length + hash + UTF-16BE, file data as length + bytes. Children of a directory are
// contiguous and sorted by name hash, which Qt searches by bisection.
constexpr quint32 kVersion = 1;
constexpr int kHeaderSize = 20;
constexpr int kNodeSize = 14;
constexpr quint16 kDirectoryFlag = 0x02;
constexpr quint16 kLanguageC = 1;

// Must give the same value as Qt's own resource name hash, or lookups miss the entry. Each step
// shifts by four bits and adds the character, so "ab" gives 97 * 16 + 98 = 1650; bits that reach
// the top four are folded back lower down and cleared.
uint nameHash(const QString &name)
{
    uint h = 0;
    for (const QChar c : name) {
        h = (h << 4) + c.unicode();
        h ^= (h & 0xf0000000) >> 23;
        h &= 0x0fffffff;
    }
    return h;
}

// Children are held by pointer, so the Node addresses that build() collects stay valid while the
// vectors grow and are sorted.
struct Node {
    QString name;
    bool directory = true;
    QByteArray data;
    std::vector<std::unique_ptr<Node>> children;

    // Finds the child or creates it; `dir` matters only on creation, so paths with a common prefix
    // share its directory nodes.
    Node *child(const QString &childName, bool dir)
    {
        for (auto &c : children) {
            if (c->name == childName)
                return c.get();
        }
        children.push_back(std::make_unique<Node>());
        children.back()->name = childName;
        children.back()->directory = dir;
        return children.back().get();
    }
};

void put16(QByteArray &out, quint16 v)
{
    char b[2];
    qToBigEndian(v, b);
    out.append(b, 2);
}

void put32(QByteArray &out, quint32 v)
{
    char b[4];
    qToBigEndian(v, b);
    out.append(b, 4);
}

// Overwrites four bytes that must already exist; it doesn't grow the array.
void set32(QByteArray &out, int at, quint32 v) { qToBigEndian(v, out.data() + at); }

std::vector<std::unique_ptr<QByteArray>> &blobs()
{
    static std::vector<std::unique_ptr<QByteArray>> registered;
    return registered;
}

} // namespace

namespace TestResource {

QByteArray build(const QMap<QString, QByteArray> &files)
{
    Node root;
    for (auto it = files.constBegin(); it != files.constEnd(); ++it) {
        const QStringList parts = it.key().split(QLatin1Char('/'), Qt::SkipEmptyParts);
        Node *node = &root;
        // Only the last part of a path becomes a file: "/a/x.bin" gives directory "a" holding file
        // "x.bin".
        for (int i = 0; i < parts.size(); ++i)
            node = node->child(parts.at(i), i + 1 < parts.size());
        node->data = it.value();
    }

    // Breadth first, so every directory's children get consecutive node numbers.
    std::vector<Node *> order{&root};
    // Goes by index because `order` grows inside the loop, which would invalidate iterators.
    for (size_t i = 0; i < order.size(); ++i) {
        auto &children = order[i]->children;
        // Sorting has to come before the children are appended, since their place in `order`
        // becomes their node number.
        std::stable_sort(children.begin(), children.end(),
                         [](const auto &a, const auto &b) { return nameHash(a->name) < nameHash(b->name); });
        for (auto &c : children)
            order.push_back(c.get());
    }

    QByteArray names;
    QByteArray data;
    QList<quint32> nameOffsets;
    QList<quint32> dataOffsets;
    for (Node *node : order) {
        nameOffsets << quint32(names.size());
        if (node != &root) {
            put16(names, quint16(node->name.size()));
            put32(names, nameHash(node->name));
            for (const QChar c : node->name)
                put16(names, c.unicode());
        }
        dataOffsets << quint32(data.size());
        if (!node->directory) {
            put32(data, quint32(node->data.size()));
            data.append(node->data);
        }
    }

    QByteArray tree;
    // Node number of the next directory's first child; the root is node 0. With two directories of
    // 3 and 1 children under the root, the root stores 1, the first directory 3 and the second 6.
    int next = 1;
    for (size_t i = 0; i < order.size(); ++i) {
        const Node *node = order[i];
        put32(tree, nameOffsets.at(int(i)));
        if (node->directory) {
            put16(tree, kDirectoryFlag);
            put32(tree, quint32(node->children.size()));
            put32(tree, quint32(next));
            next += int(node->children.size());
        } else {
            // No flags: a file whose bytes are stored uncompressed, as written above.
            put16(tree, 0);
            put16(tree, 0); // any country
            put16(tree, kLanguageC);
            put32(tree, dataOffsets.at(int(i)));
        }
    }
    // Both branches must write 14 bytes, 4 + 2 + 4 + 4 and 4 + 2 + 2 + 2 + 4, because nodes are
    // located by number times node size.
    Q_ASSERT(tree.size() == int(order.size()) * kNodeSize);

    QByteArray blob("qres");
    put32(blob, kVersion);
    // Placeholders for the tree, data and name offsets at bytes 8, 12 and 16, filled in below as
    // each block's start becomes known.
    put32(blob, 0);
    put32(blob, 0);
    put32(blob, 0);
    Q_ASSERT(blob.size() == kHeaderSize);
    set32(blob, 8, quint32(blob.size()));
    blob.append(tree);
    set32(blob, 12, quint32(blob.size()));
    blob.append(data);
    set32(blob, 16, quint32(blob.size()));
    blob.append(names);
    return blob;
}

bool registerFiles(const QMap<QString, QByteArray> &files)
{
    // Qt reads the blob in place for as long as it is registered.
    auto blob = std::make_unique<QByteArray>(build(files));
    // On refusal the blob is freed on return and never enters the list, so unregisterAll() sees
    // only registered ones.
    if (!QResource::registerResource(reinterpret_cast<const uchar *>(blob->constData())))
        return false;
    blobs().push_back(std::move(blob));
    return true;
}

void unregisterAll()
{
    // Unregister first, with the same address as at registration; clearing the list then frees the
    // bytes.
    for (auto &blob : blobs())
        QResource::unregisterResource(reinterpret_cast<const uchar *>(blob->constData()));
    blobs().clear();
}

} // namespace TestResource
