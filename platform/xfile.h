// Reader of the X model format ("xof " files): text and binary encodings, 32- and 64-bit floats,
// versions 0302 and 0303, and the MSZIP-compressed forms of both. The standard templates (the
// retained-mode set and the skinning set) are built in; templates declared in a file are added
// to them and take precedence by name. Template names match as written, else without regard to
// case; a data object of a template that nobody declared is left out whole. The result is a tree of data objects with their fields,
// which platform/xmesh.h turns into frames, meshes and animations.
//
// Model files are outside data: every count is checked against what is really there, nesting is
// bounded, and any fault ends the parse with a message instead of a partial tree.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct XGuid {
  uint32_t data1 = 0;
  uint16_t data2 = 0, data3 = 0;
  uint8_t data4[8] = {};
  bool operator==(const XGuid& o) const;
};

// Primitive member types of a template.
enum class XType : uint8_t { Word, Dword, Float, Double, Char, Uchar, Byte, Sword, Sdword, String, Template };

struct XTemplateMember {
  XType type = XType::Dword;
  std::string typeName;           // the template's name when type is Template
  std::string name;               // may be empty
  // Array dimensions, outermost first; each is a fixed count or the name of an earlier member.
  struct Dim {
    uint32_t count = 0;
    std::string member;           // non-empty: the count is that member's value
  };
  std::vector<Dim> dims;          // empty: not an array
};

enum class XRestriction : uint8_t { Closed, Open, Restricted };

struct XTemplate {
  std::string name;
  XGuid guid;
  std::vector<XTemplateMember> members;
  XRestriction restriction = XRestriction::Closed;
  std::vector<std::string> allowed;  // child template names when Restricted
};

// One value of a data object, in template order with arrays and nested templates flattened.
struct XValue {
  XType type = XType::Dword;
  int64_t i = 0;    // integer types; for String the index into XFileObject::strings
  double d = 0.0;   // Float and Double
};

// A top-level member of an object: the span of values it covers.
struct XMemberSpan {
  std::string name;
  uint32_t first = 0, count = 0;
};

struct XFileChild {
  bool isReference = false;
  uint32_t object = 0;       // data object index, or the resolved target of a reference
  bool resolved = false;     // references only: false when no object of that name or GUID exists
  std::string refName;       // references only
  XGuid refGuid;
  bool refHasGuid = false;
};

struct XFileObject {
  std::string templateName;
  std::string name;          // empty when the object has none
  XGuid guid;
  bool hasGuid = false;
  std::vector<XValue> values;
  std::vector<std::string> strings;
  std::vector<XMemberSpan> members;
  std::vector<XFileChild> children;  // nested objects and references, in file order
};

struct XFileDocument {
  uint32_t versionMajor = 0, versionMinor = 0;
  bool binary = false, compressed = false;
  uint32_t floatBits = 32;
  std::vector<XTemplate> templates;  // built-in ones first, then the file's
  std::vector<XFileObject> objects;  // every data object, parents before their children
  std::vector<uint32_t> topLevel;    // indices of the top-level objects, in file order
  std::vector<std::string> skipped;  // templates of the data objects left out as unknown, in file order
};

// Parses a whole file held in memory. On failure the document is left empty and error says why.
bool XFileParse(const uint8_t* data, size_t size, XFileDocument* doc, std::string* error);
// Reads a game path (through the path layer) and parses it.
bool XFileLoad(const char* windowsPath, XFileDocument* doc, std::string* error);

// Decompresses the body of an MSZIP ("tzip"/"bzip") file: the bytes after the 16-byte header.
bool XFileInflate(const uint8_t* body, size_t size, std::vector<uint8_t>* out, std::string* error);

const XTemplate* XFileFindTemplate(const XFileDocument& doc, const std::string& name);

// Sequential reader over an object's values, for the mesh and animation readers. Every read past
// the end, or of the wrong kind, clears ok and gives 0 or an empty string.
struct XValueReader {
  const XFileObject* obj = nullptr;
  size_t pos = 0;
  bool ok = true;
  explicit XValueReader(const XFileObject& o, size_t start = 0) : obj(&o), pos(start) {}
  size_t Remaining() const { return pos <= obj->values.size() ? obj->values.size() - pos : 0; }
  uint32_t Dword();
  float Float();
  const std::string& String();
};
