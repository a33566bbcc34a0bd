#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One element of a question as read from a learning platform's XML: its
// name, attributes, own text and child elements (indices into the tree).
struct XmlElement {
  std::string Name;
  std::vector<std::pair<std::string, std::string>> Attributes;
  std::string Text;
  std::vector<std::size_t> Children;
};

// A <question> element and everything inside it; element 0 is the question.
class XmlTree {
 public:
  const XmlElement& Root() const { return elements_.front(); }
  // The first child of `parent` named `name`, or null.
  const XmlElement* Child(const XmlElement& parent, std::string_view name) const;
  // Every child of `parent` named `name`, in order.
  std::vector<const XmlElement*> Children(const XmlElement& parent, std::string_view name) const;
  // The text of the child path "a/b/c" below `parent`; empty when absent.
  std::string TextAt(const XmlElement& parent, std::string_view path) const;
  static std::string Attribute(const XmlElement& element, std::string_view name);

  std::vector<XmlElement>& Elements() { return elements_; }

 private:
  std::vector<XmlElement> elements_;
};

// What the reader keeps of one question at most, so that no file makes it
// hold more than a few megabytes, whatever its size.
inline constexpr std::size_t kMaxQuestionText = 1 << 20;
inline constexpr std::size_t kMaxQuestionElements = 100000;
inline constexpr std::size_t kMaxXmlDepth = 64;

enum class XmlReadStatus {
  Read,        // the whole file was read (some questions may have been too large)
  Refused,     // not well-formed, a DTD or entity, too deep, not a question bank
  Unreadable,  // no such file, not a regular file, a read error
};

struct XmlReadResult {
  XmlReadStatus Status = XmlReadStatus::Read;
  std::string Message;  // why it was refused or unreadable, with the line
  int OversizedQuestions = 0;
};

// Sees each question in the order of the file; `number` counts the
// <question> elements from 1. An oversized question arrives with `tree`
// holding only its root and `oversized` set.
using QuestionHandler = std::function<void(const XmlTree& tree, int number, bool oversized)>;

// Reads a question bank (<quiz> of <question> elements) as a stream: the
// memory held is one question's, never the file's. Refuses any document type
// declaration (so no entity is ever declared, expanded or fetched), loads
// nothing from the network or another file, and opens only a regular file.
XmlReadResult ReadQuestionBank(const std::string& path, const QuestionHandler& handler);
