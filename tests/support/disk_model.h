#pragma once

// What a disk still holds when the power fails: a file's bytes as its last fsync left them, a
// directory's names as the last fsync of that directory left them. A kill leaves the page cache
// behind and so cannot show a missing fsync; this can. The real calls are made on the real
// directory as usual; the model follows them name by name and keeps what was flushed.

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace testing_support {

// A directory tree: its files by path relative to the root, with their bytes, and its
// directories.
struct DiskImage {
  std::map<std::string, std::string> files;
  std::set<std::string> directories;
};

enum class PowerLoss {
  // Only what was flushed: every unsynced byte and every unsynced change of a name is gone.
  kSyncedOnly,
  // Every change of a name reached the disk, but of the bytes written and not synced only the
  // first half did: the file that is there, cut short.
  kNamesKeptDataCut,
};

class DiskModel {
 public:
  // The tree under root as it is now, all of it on the disk.
  explicit DiskModel(const std::filesystem::path& root) : root_(std::filesystem::canonical(root)) {
    nodes_.push_back({true, {}, {}, {}});
    load(0, root_);
  }

  // Each is told of a real call that succeeded.
  void opened(int fd, const char* path, int flags) {
    if ((flags & O_ACCMODE) == O_RDONLY) return;
    const auto where = split(path);
    if (!where) return;
    Node& parent = directoryAt(where->first, path);
    auto it = parent.names.find(where->second);
    int id = 0;
    if (it != parent.names.end()) {
      id = it->second;
    } else {
      id = newNode(false);
      directoryAt(where->first, path).names[where->second] = id;
    }
    if (flags & O_TRUNC) throw std::logic_error(std::string("O_TRUNC is not modelled: ") + path);
    fds_[fd] = id;
  }
  void synced(int fd) {
    const auto it = fds_.find(fd);
    if (it == fds_.end()) return;
    nodes_[static_cast<size_t>(it->second)].synced = read("/proc/self/fd/" + std::to_string(fd));
  }
  void renamed(const char* from, const char* to) {
    const auto source = split(from);
    const auto target = split(to);
    if (!source && !target) return;
    if (!source || !target)
      throw std::logic_error(std::string("a rename across the model's edge: ") + from + " " + to);
    Node& sourceDir = directoryAt(source->first, from);
    const auto it = sourceDir.names.find(source->second);
    if (it == sourceDir.names.end()) throw std::logic_error(std::string("unknown: ") + from);
    const int id = it->second;
    sourceDir.names.erase(it);
    directoryAt(target->first, to).names[target->second] = id;
    if (!nodes_[static_cast<size_t>(id)].directory) {
      renamedIn_[joined(target->first, target->second)].insert(read(to));
      movedTo_[joined(source->first, source->second)].insert(joined(target->first, target->second));
    }
  }
  void unlinked(const char* path) {
    const auto where = split(path);
    if (where) directoryAt(where->first, path).names.erase(where->second);
  }
  void madeDirectory(const char* path) {
    const auto where = split(path);
    if (!where) return;
    const int id = newNode(true);
    directoryAt(where->first, path).names[where->second] = id;
  }
  void syncedDirectory(const char* path) {
    const auto where = parts(path);
    if (!where) return;
    Node& dir = nodeAt(*where, path);
    if (dir.directory) dir.syncedNames = dir.names;
  }

  DiskImage afterPowerLoss(PowerLoss how) const {
    DiskImage image;
    collect(how, 0, root_, "", image);
    return image;
  }

  // Every whole content a name was given by a rename: the versions a file may be found at.
  const std::map<std::string, std::set<std::string>>& renamedIn() const { return renamedIn_; }
  // Where each name was renamed to.
  const std::map<std::string, std::set<std::string>>& movedTo() const { return movedTo_; }

 private:
  struct Node {
    bool directory;
    std::string synced;                      // a file's bytes as last flushed
    std::map<std::string, int> names;        // a directory's names now
    std::map<std::string, int> syncedNames;  // and as last flushed
  };

  static std::string read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::logic_error("cannot read " + path.string());
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static std::string joined(const std::vector<std::string>& dir, const std::string& name) {
    std::string path;
    for (const std::string& part : dir) path += part + "/";
    return path + name;
  }

  int newNode(bool directory) {
    nodes_.push_back({directory, {}, {}, {}});
    return static_cast<int>(nodes_.size() - 1);
  }

  void load(int id, const std::filesystem::path& dir) {
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      const std::string name = entry.path().filename().string();
      int child = 0;
      if (entry.is_symlink()) throw std::logic_error("a link is not modelled: " + name);
      if (entry.is_directory()) {
        child = newNode(true);
        load(child, entry.path());
      } else if (entry.is_regular_file()) {
        child = newNode(false);
        nodes_[static_cast<size_t>(child)].synced = read(entry.path());
      } else {
        throw std::logic_error("not modelled: " + name);
      }
      Node& node = nodes_[static_cast<size_t>(id)];
      node.names[name] = child;
      node.syncedNames[name] = child;
    }
  }

  // The path's components below the root; none for a path outside it.
  std::optional<std::vector<std::string>> parts(const char* path) const {
    std::filesystem::path p(path);
    if (p.is_relative()) p = std::filesystem::current_path() / p;
    const std::filesystem::path relative = p.lexically_normal().lexically_relative(root_);
    if (relative.empty() || *relative.begin() == "..") return std::nullopt;
    std::vector<std::string> out;
    for (const auto& part : relative)
      if (part != "." && !part.empty()) out.push_back(part.string());
    return out;
  }
  // The directory's components and the last name.
  std::optional<std::pair<std::vector<std::string>, std::string>> split(const char* path) const {
    auto all = parts(path);
    if (!all || all->empty()) return std::nullopt;
    const std::string name = all->back();
    all->pop_back();
    return std::make_pair(*all, name);
  }

  Node& nodeAt(const std::vector<std::string>& components, const char* path) {
    int id = 0;
    for (const std::string& part : components) {
      const Node& node = nodes_[static_cast<size_t>(id)];
      const auto it = node.names.find(part);
      if (!node.directory || it == node.names.end())
        throw std::logic_error(std::string("the model lost its way to ") + path);
      id = it->second;
    }
    return nodes_[static_cast<size_t>(id)];
  }
  Node& directoryAt(const std::vector<std::string>& components, const char* path) {
    Node& node = nodeAt(components, path);
    if (!node.directory)
      throw std::logic_error(std::string("not a directory on the way to ") + path);
    return node;
  }

  void collect(PowerLoss how, int id, const std::filesystem::path& real, const std::string& prefix,
               DiskImage& image) const {
    const Node& dir = nodes_[static_cast<size_t>(id)];
    const auto& names = how == PowerLoss::kSyncedOnly ? dir.syncedNames : dir.names;
    for (const auto& [name, child] : names) {
      const Node& node = nodes_[static_cast<size_t>(child)];
      const std::string path = prefix + name;
      if (node.directory) {
        image.directories.insert(path);
        collect(how, child, real / name, path + "/", image);
      } else if (how == PowerLoss::kSyncedOnly) {
        image.files[path] = node.synced;
      } else {
        image.files[path] = cut(node.synced, read(real / name));
      }
    }
  }

  // What is left of bytes written over the flushed ones: the flushed part, then half the rest.
  static std::string cut(const std::string& synced, const std::string& now) {
    if (now == synced) return now;
    if (now.compare(0, synced.size(), synced) == 0 && now.size() > synced.size())
      return now.substr(0, synced.size() + (now.size() - synced.size()) / 2);
    return now.substr(0, now.size() / 2);
  }

  std::filesystem::path root_;
  std::vector<Node> nodes_;
  std::map<int, int> fds_;
  std::map<std::string, std::set<std::string>> renamedIn_;
  std::map<std::string, std::set<std::string>> movedTo_;
};

// Empties the directory and lays the image down in it: the disk as the machine finds it when
// it starts again.
inline void restoreImage(const std::filesystem::path& root, const DiskImage& image) {
  for (const auto& entry : std::filesystem::directory_iterator(root))
    std::filesystem::remove_all(entry.path());
  for (const std::string& dir : image.directories) std::filesystem::create_directories(root / dir);
  for (const auto& [path, bytes] : image.files)
    std::ofstream(root / path, std::ios::binary) << bytes;
}

}  // namespace testing_support
