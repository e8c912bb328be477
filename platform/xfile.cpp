/*
 * Turns the bytes of an X file, text or binary, plain or compressed, into an XFileDocument:
 * templates, a flat list of objects that refer to each other by index, and the values of each
 * object in one run. XFileLoad reads the file and hands it to XFileParse, which checks the 16-byte
 * header, inflates the body if needed and runs a Parser over a Lexer. The Lexer hides most of the
 * difference between the encodings, and the templates decide how an object's tokens are read.
 * References are tied to their objects only after the whole body is parsed. XValueReader then
 * takes the values out again in order.
 */
#include "platform/xfile.h"

#include <zlib.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

#include "platform/path.h"

namespace {

// Limits on outside data: deeper nesting than this is a broken or hostile file, not a model.
constexpr int kMaxObjectDepth = 64;
// Bounds the recursion of ReadStruct, which a template that has itself as a member would otherwise
// never leave.
constexpr int kMaxTemplateDepth = 32;
// 512 MB. The limit applies once to the file as read and once more to the inflated body, since a
// small file can inflate to a large one.
constexpr size_t kMaxFileBytes = size_t(512) << 20;

// The templates every file may use without declaring them: the retained-mode set, then the
// skinning set, in the order the loader registers them.
const char kBuiltinTemplates[] = R"(xof 0303txt 0032
template Header { WORD major; WORD minor; DWORD flags; }
template Vector { FLOAT x; FLOAT y; FLOAT z; }
template Coords2d { FLOAT u; FLOAT v; }
template Matrix4x4 { array FLOAT matrix[16]; }
template ColorRGBA { FLOAT red; FLOAT green; FLOAT blue; FLOAT alpha; }
template ColorRGB { FLOAT red; FLOAT green; FLOAT blue; }
template IndexedColor { DWORD index; ColorRGBA indexColor; }
template Boolean { WORD truefalse; }
template Boolean2d { Boolean u; Boolean v; }
template MaterialWrap { Boolean u; Boolean v; }
template TextureFilename { STRING filename; }
template Material { ColorRGBA faceColor; FLOAT power; ColorRGB specularColor; ColorRGB emissiveColor; [...] }
template MeshFace { DWORD nFaceVertexIndices; array DWORD faceVertexIndices[nFaceVertexIndices]; }
template MeshFaceWraps { DWORD nFaceWrapValues; Boolean2d faceWrapValues; }
template MeshTextureCoords { DWORD nTextureCoords; array Coords2d textureCoords[nTextureCoords]; }
template MeshMaterialList { DWORD nMaterials; DWORD nFaceIndexes; array DWORD faceIndexes[nFaceIndexes]; [Material] }
template MeshNormals { DWORD nNormals; array Vector normals[nNormals]; DWORD nFaceNormals; array MeshFace faceNormals[nFaceNormals]; }
template MeshVertexColors { DWORD nVertexColors; array IndexedColor vertexColors[nVertexColors]; }
template Mesh { DWORD nVertices; array Vector vertices[nVertices]; DWORD nFaces; array MeshFace faces[nFaces]; [...] }
template FrameTransformMatrix { Matrix4x4 frameMatrix; }
template Frame { [...] }
template FloatKeys { DWORD nValues; array FLOAT values[nValues]; }
template TimedFloatKeys { DWORD time; FloatKeys tfkeys; }
template AnimationKey { DWORD keyType; DWORD nKeys; array TimedFloatKeys keys[nKeys]; }
template AnimationOptions { DWORD openclosed; DWORD positionquality; }
template Animation { [...] }
template AnimationSet { [Animation] }
template InlineData { [...] }
template Url { DWORD nUrls; array STRING urls[nUrls]; }
template ProgressiveMesh { [Url, InlineData] }
template Guid { DWORD data1; WORD data2; WORD data3; array UCHAR data4[8]; }
template StringProperty { STRING key; STRING value; }
template PropertyBag { [StringProperty] }
template ExternalVisual { Guid guidExternalVisual; [...] }
template RightHanded { DWORD bRightHanded; }
template XSkinMeshHeader { <3CF169CE-FF7C-44AB-93C0-F78F62D172E2>
  WORD nMaxSkinWeightsPerVertex; WORD nMaxSkinWeightsPerFace; WORD nBones; }
template VertexDuplicationIndices { <B8D65549-D7C9-4995-89CF-53A9A8B031E3>
  DWORD nIndices; DWORD nOriginalVertices; array DWORD indices[nIndices]; }
template SkinWeights { <6F0D123B-BAD2-4167-A0D0-80224F25FABB>
  STRING transformNodeName; DWORD nWeights; array DWORD vertexIndices[nWeights];
  array FLOAT weights[nWeights]; Matrix4x4 matrixOffset; }
)";

// Token numbers of the binary encoding.
enum : uint16_t {
  // The type tokens 40 to 51 must stay consecutive, because ReadBinary uses the distance from
  // kBinWord as an index.
  kBinName = 1, kBinString = 2, kBinInteger = 3, kBinGuid = 5, kBinIntegerList = 6, kBinFloatList = 7,
  kBinOBrace = 10, kBinCBrace = 11, kBinOParen = 12, kBinCParen = 13, kBinOBracket = 14,
  kBinCBracket = 15, kBinOAngle = 16, kBinCAngle = 17, kBinDot = 18, kBinComma = 19,
  kBinSemicolon = 20, kBinTemplate = 31, kBinWord = 40, kBinDword = 41, kBinFloat = 42,
  kBinDouble = 43, kBinChar = 44, kBinUchar = 45, kBinSword = 46, kBinSdword = 47, kBinVoid = 48,
  kBinLpstr = 49, kBinUnicode = 50, kBinCstring = 51, kBinArray = 52,
};

// What the Parser sees of either encoding. End is an ordinary token, not a failure, and it is
// given again each time the Lexer is asked at the end of the data.
enum class Tok : uint8_t {
  End, Word, String, Integer, Float, Guid, OBrace, CBrace, OBracket, CBracket, OParen, CParen,
  Comma, Semicolon, Dot, Template, Array, Type,
};

// Which fields count depends on kind. In the text encoding, type and array keywords keep their
// spelling in text as well, and IsName relies on that to accept them as object names.
struct Token {
  Tok kind = Tok::End;
  std::string text;   // Word, String
  int64_t i = 0;      // Integer; Type: the XType
  double d = 0.0;     // Float
  XGuid guid;
};

// Both readers put little-endian values together byte by byte, so p needs no alignment: the bytes
// 34 12 (hex) give 0x1234. The caller makes sure that enough bytes are left.
uint16_t Rd16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t Rd32(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }

// Dot, minus and plus are not delimiters, so "-1.5" and "..." each come out as one word.
bool IsTextDelimiter(char c) {
  return c == '{' || c == '}' || c == '[' || c == ']' || c == '(' || c == ')' || c == ',' || c == ';' ||
         c == '<' || c == '>' || c == '"' || c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' ||
         c == '\v';
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "3CF169CE-FF7C-44AB-93C0-F78F62D172E2"
bool ParseGuidText(const std::string& s, XGuid* g) {
  // Hex digits in each group between the dashes. They add up to 32, which fills the 16 bytes
  // exactly.
  static const int groups[5] = {8, 4, 4, 4, 12};
  uint8_t bytes[16];
  size_t p = 0;
  int b = 0;
  for (int gi = 0; gi < 5; ++gi) {
    if (gi > 0) {
      if (p >= s.size() || s[p] != '-') return false;
      ++p;
    }
    for (int k = 0; k < groups[gi]; k += 2) {
      if (p + 2 > s.size()) return false;
      int hi = HexDigit(s[p]), lo = HexDigit(s[p + 1]);
      if (hi < 0 || lo < 0) return false;
      bytes[b++] = uint8_t(hi * 16 + lo);
      p += 2;
    }
  }
  if (p != s.size()) return false;
  // Text writes the first three fields with the highest byte first, so "3CF169CE" becomes data1 =
  // 0x3CF169CE. A binary GUID is stored low byte first and read with Rd32 and Rd16; both ways give
  // equal XGuid values.
  g->data1 = (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | bytes[3];
  g->data2 = uint16_t((bytes[4] << 8) | bytes[5]);
  g->data3 = uint16_t((bytes[6] << 8) | bytes[7]);
  std::memcpy(g->data4, bytes + 8, 8);
  return true;
}

// Leaves *t alone when the word is not a type. The four string spellings all become XType::String,
// so the rest of the code has one kind of string to deal with.
bool TypeFromWord(const std::string& w, XType* t) {
  static const struct { const char* name; XType type; } kTypes[] = {
      {"WORD", XType::Word}, {"DWORD", XType::Dword}, {"FLOAT", XType::Float}, {"DOUBLE", XType::Double},
      {"CHAR", XType::Char}, {"UCHAR", XType::Uchar}, {"BYTE", XType::Byte}, {"SWORD", XType::Sword},
      {"SDWORD", XType::Sdword}, {"STRING", XType::String}, {"CSTRING", XType::String},
      {"LPSTR", XType::String}, {"UNICODE", XType::String},
  };
  for (const auto& k : kTypes) {
    if (strcasecmp(w.c_str(), k.name) == 0) {
      *t = k.type;
      return true;
    }
  }
  return false;
}

// One token stream over either encoding. Binary lists are handed out one number at a time.
class Lexer {
 public:
  // The bytes are borrowed, not copied, and must outlive the Lexer. floatBits sets the width of
  // the numbers in binary float lists only; text numbers do not depend on it.
  Lexer(const uint8_t* data, size_t size, bool binary, uint32_t floatBits)
      : p_(data), size_(size), binary_(binary), floatBytes_(floatBits == 64 ? 8 : 4) {}

  // Reads ahead by one token at most and gives a copy of it. Repeated calls return the same token
  // until Next takes it.
  bool Peek(Token* t) {
    if (!havePeek_) {
      if (!Read(&peek_)) return false;
      havePeek_ = true;
    }
    *t = peek_;
    return true;
  }
  // Every token passes through Peek, so a token looked at before is not read twice. It counts as
  // consumed only here.
  bool Next(Token* t) {
    if (!Peek(t)) return false;
    havePeek_ = false;
    ++consumed_;
    return true;
  }
  // Number of tokens taken by Next. ReadStruct compares it before and after a member to see
  // whether anything was read.
  size_t consumed() const { return consumed_; }
  const std::string& error() const { return error_; }
  // Returns false so that callers can fail in one statement. Only the first message is kept, since
  // it is the nearest to the cause. The offset counts from the start of the body, after the header
  // and any inflating, and may lie past a token that was only peeked at.
  bool Fail(const std::string& msg) {
    if (error_.empty()) error_ = msg + " (offset " + std::to_string(pos_) + ")";
    return false;
  }

 private:
  bool Read(Token* t) {
    // Empty binary lists give no token: read on past them.
    for (;;) {
      *t = Token();
      // An open list comes before anything else: until its count runs out, the bytes at pos_ are
      // bare numbers, not token ids.
      if (listLeft_ > 0) return ReadListElement(t);
      if (!binary_) return ReadText(t);
      bool emptyList = false;
      if (!ReadBinary(t, &emptyList)) return false;
      if (!emptyList) return true;
    }
  }

  bool ReadListElement(Token* t) {
    size_t need = listIsFloat_ ? floatBytes_ : 4;
    // pos_ never passes size_, so the subtraction cannot wrap; testing pos_ + need against size_
    // could overflow. The other length checks in this class are written the same way.
    if (size_ - pos_ < need) return Fail("number list runs past the end of the file");
    if (listIsFloat_) {
      t->kind = Tok::Float;
      if (floatBytes_ == 8) {
        // The low four bytes come first. The bits are copied into the double with memcpy because a
        // pointer cast would break the aliasing rules.
        uint64_t bits = uint64_t(Rd32(p_ + pos_)) | (uint64_t(Rd32(p_ + pos_ + 4)) << 32);
        double v;
        std::memcpy(&v, &bits, 8);
        t->d = v;
      } else {
        uint32_t bits = Rd32(p_ + pos_);
        float v;
        std::memcpy(&v, &bits, 4);
        t->d = v;
      }
    } else {
      t->kind = Tok::Integer;
      // Stored without a sign: FFFFFFFF (hex) becomes 4294967295, not -1. XValueReader::Dword
      // turns it back into the same 32 bits.
      t->i = Rd32(p_ + pos_);
    }
    pos_ += need;
    --listLeft_;
    return true;
  }

  // Reads one token id and whatever data belongs to it. For a list with no elements it sets
  // *emptyList and leaves no token in *t, so that Read goes round again.
  bool ReadBinary(Token* t, bool* emptyList) {
    if (pos_ == size_) {
      t->kind = Tok::End;
      return true;
    }
    if (size_ - pos_ < 2) return Fail("truncated token");
    uint16_t id = Rd16(p_ + pos_);
    pos_ += 2;
    switch (id) {
      case kBinName:
      case kBinString: {
        if (size_ - pos_ < 4) return Fail("truncated name");
        uint32_t len = Rd32(p_ + pos_);
        pos_ += 4;
        // Checked before the text is assigned, so a wrong length cannot cause a large allocation
        // or a read past the end.
        if (len > size_ - pos_) return Fail("name runs past the end of the file");
        t->kind = id == kBinName ? Tok::Word : Tok::String;
        t->text.assign(reinterpret_cast<const char*>(p_ + pos_), len);
        // A stored terminating zero is not part of the text.
        size_t z = t->text.find('\0');
        if (z != std::string::npos) t->text.resize(z);
        pos_ += len;
        return true;
      }
      case kBinInteger:
        if (size_ - pos_ < 4) return Fail("truncated integer");
        t->kind = Tok::Integer;
        t->i = Rd32(p_ + pos_);
        pos_ += 4;
        return true;
      case kBinGuid:
        if (size_ - pos_ < 16) return Fail("truncated GUID");
        t->kind = Tok::Guid;
        t->guid.data1 = Rd32(p_ + pos_);
        t->guid.data2 = Rd16(p_ + pos_ + 4);
        t->guid.data3 = Rd16(p_ + pos_ + 6);
        std::memcpy(t->guid.data4, p_ + pos_ + 8, 8);
        pos_ += 16;
        return true;
      case kBinIntegerList:
      case kBinFloatList: {
        if (size_ - pos_ < 4) return Fail("truncated list");
        uint32_t count = Rd32(p_ + pos_);
        pos_ += 4;
        listIsFloat_ = id == kBinFloatList;
        size_t each = listIsFloat_ ? floatBytes_ : 4;
        // Dividing avoids the overflow that count * each could have. With 10 bytes left and 4-byte
        // floats, a count of 2 passes and a count of 3 fails.
        if (count > (size_ - pos_) / each) return Fail("list count larger than the data");
        listLeft_ = count;
        if (count == 0) {
          *emptyList = true;
          return true;
        }
        // The first number is the result of this call and the rest follow through Read. A list of
        // 5, 6, 7 is seen by the Parser as three separate number tokens.
        return ReadListElement(t);
      }
      case kBinOBrace: t->kind = Tok::OBrace; return true;
      case kBinCBrace: t->kind = Tok::CBrace; return true;
      case kBinOBracket: t->kind = Tok::OBracket; return true;
      case kBinCBracket: t->kind = Tok::CBracket; return true;
      case kBinOParen: t->kind = Tok::OParen; return true;
      case kBinCParen: t->kind = Tok::CParen; return true;
      case kBinComma: t->kind = Tok::Comma; return true;
      case kBinSemicolon: t->kind = Tok::Semicolon; return true;
      case kBinDot: t->kind = Tok::Dot; return true;
      case kBinTemplate: t->kind = Tok::Template; return true;
      case kBinArray: t->kind = Tok::Array; return true;
      case kBinWord: case kBinDword: case kBinFloat: case kBinDouble: case kBinChar: case kBinUchar:
      case kBinSword: case kBinSdword: case kBinLpstr: case kBinUnicode: case kBinCstring: {
        // Indexed by id - 40, so id 49 takes entry 9, a string. The entry for 48 keeps the ones
        // after it in step, although 48 is not among the cases above.
        static const XType kMap[] = {XType::Word, XType::Dword, XType::Float, XType::Double, XType::Char,
                                     XType::Uchar, XType::Sword, XType::Sdword, XType::Byte /*void*/,
                                     XType::String, XType::String, XType::String};
        t->kind = Tok::Type;
        t->i = int64_t(kMap[id - kBinWord]);
        return true;
      }
      default:
        return Fail("unknown binary token " + std::to_string(id));
    }
  }

  // Skips blanks, zero bytes and comments, then reads one token. Numbers are not recognised here:
  // they leave as Word tokens, and the Parser converts them with WordToNumber where it expects a
  // number.
  bool ReadText(Token* t) {
    for (;;) {
      while (pos_ < size_ && (p_[pos_] == ' ' || p_[pos_] == '\t' || p_[pos_] == '\r' || p_[pos_] == '\n' ||
                              p_[pos_] == '\f' || p_[pos_] == '\v' || p_[pos_] == 0))
        ++pos_;
      // A single slash does not begin a comment, so it can be part of a word. The loop goes round
      // again because more blanks or another comment may follow.
      if (pos_ < size_ && (p_[pos_] == '#' || (p_[pos_] == '/' && pos_ + 1 < size_ && p_[pos_ + 1] == '/'))) {
        while (pos_ < size_ && p_[pos_] != '\n') ++pos_;
        continue;
      }
      break;
    }
    if (pos_ == size_) {
      t->kind = Tok::End;
      return true;
    }
    char c = char(p_[pos_]);
    switch (c) {
      case '{': ++pos_; t->kind = Tok::OBrace; return true;
      case '}': ++pos_; t->kind = Tok::CBrace; return true;
      case '[': ++pos_; t->kind = Tok::OBracket; return true;
      case ']': ++pos_; t->kind = Tok::CBracket; return true;
      case '(': ++pos_; t->kind = Tok::OParen; return true;
      case ')': ++pos_; t->kind = Tok::CParen; return true;
      case ',': ++pos_; t->kind = Tok::Comma; return true;
      case ';': ++pos_; t->kind = Tok::Semicolon; return true;
      case '>': return Fail("stray '>'");
      case '<': {
        size_t start = ++pos_;
        while (pos_ < size_ && p_[pos_] != '>') ++pos_;
        if (pos_ == size_) return Fail("unterminated GUID");
        std::string s(reinterpret_cast<const char*>(p_ + start), pos_ - start);
        ++pos_;
        // Surrounding blanks are allowed inside the angle brackets.
        size_t a = s.find_first_not_of(" \t\r\n"), b = s.find_last_not_of(" \t\r\n");
        s = a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
        if (!ParseGuidText(s, &t->guid)) return Fail("malformed GUID");
        t->kind = Tok::Guid;
        return true;
      }
      case '"': {
        size_t start = ++pos_;
        while (pos_ < size_ && p_[pos_] != '"') ++pos_;
        if (pos_ == size_) return Fail("unterminated string");
        t->kind = Tok::String;
        // The text between the quotes is taken as it stands: a backslash has no special meaning,
        // and line breaks are kept.
        t->text.assign(reinterpret_cast<const char*>(p_ + start), pos_ - start);
        ++pos_;
        return true;
      }
      default: {
        size_t start = pos_;
        // At least one character is taken here, because the delimiters and comment starts were
        // dealt with above; so the Lexer always moves forward. The word also ends where a comment
        // begins, as in "12//count".
        while (pos_ < size_ && !IsTextDelimiter(char(p_[pos_])) && p_[pos_] != 0) {
          if (p_[pos_] == '/' && pos_ + 1 < size_ && p_[pos_ + 1] == '/') break;
          if (p_[pos_] == '#') break;
          ++pos_;
        }
        t->text.assign(reinterpret_cast<const char*>(p_ + start), pos_ - start);
        // This keyword must be in lower case, while "array" and the type names match in any case.
        // "Template" is therefore an ordinary word.
        if (t->text == "template") {
          t->kind = Tok::Template;
        } else if (strcasecmp(t->text.c_str(), "array") == 0) {
          t->kind = Tok::Array;
        } else if (t->text == "...") {
          t->kind = Tok::Dot;
        } else {
          XType ty;
          if (TypeFromWord(t->text, &ty)) {
            t->kind = Tok::Type;
            t->i = int64_t(ty);
          } else {
            t->kind = Tok::Word;
          }
        }
        return true;
      }
    }
  }

  const uint8_t* p_;
  size_t size_;
  size_t pos_ = 0;
  bool binary_;
  size_t floatBytes_;
  // Numbers still to come from the open binary list; 0 when none is open.
  uint32_t listLeft_ = 0;
  bool listIsFloat_ = false;
  bool havePeek_ = false;
  Token peek_;
  size_t consumed_ = 0;
  std::string error_;
};

// Folds only the letters A to Z, whatever the locale. Bytes from 0x80 up have to match exactly.
bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t k = 0; k < a.size(); ++k) {
    unsigned char x = static_cast<unsigned char>(a[k]), y = static_cast<unsigned char>(b[k]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// The whole word must be a number: "1.5" passes, "1.5x" and the empty word do not. *out is written
// only on success.
bool WordToNumber(const std::string& w, double* out) {
  if (w.empty()) return false;
  char* end = nullptr;
  double v = std::strtod(w.c_str(), &end);
  if (end != w.c_str() + w.size()) return false;
  *out = v;
  return true;
}

// Recursive descent over the tokens. ParseAll handles the top level, ParseTemplate adds to the
// templates that later objects are read by, and ParseObject reads an object's values through
// ReadStruct before its children. Each method returns false after a failure, which the Lexer has
// recorded, and callers pass that up without trying to recover.
class Parser {
 public:
  // Both the Lexer and the document are held by reference and filled in place. The budget grows
  // with the input: a body of 1000 bytes allows 1000 * 16 + 100000 = 116000 calls of ReadStruct.
  Parser(Lexer& lex, XFileDocument& doc, bool binary, size_t inputSize)
      : lex_(lex), doc_(doc), binary_(binary), structBudget_(inputSize * 16 + 100000) {
    // The document may already hold the built-in templates; they are indexed first so that the
    // file's declarations can find and replace them.
    for (size_t k = 0; k < doc_.templates.size(); ++k) templateIndex_.emplace(doc_.templates[k].name, k);
  }

  // Only peeks at the first token of each item, because ParseTemplate and ParseObject take it
  // themselves. With templatesOnly set, a data object is an error. Separators between items are
  // dropped.
  bool ParseAll(bool templatesOnly) {
    for (;;) {
      Token t;
      if (!lex_.Peek(&t)) return false;
      if (t.kind == Tok::End) return true;
      if (t.kind == Tok::Template) {
        if (!ParseTemplate()) return false;
      } else if (t.kind == Tok::Word && !templatesOnly) {
        uint32_t idx;
        bool skipped = false;
        if (!ParseObject(0, &idx, &skipped)) return false;
        if (!skipped) doc_.topLevel.push_back(idx);
      } else if (t.kind == Tok::Comma || t.kind == Tok::Semicolon) {
        lex_.Next(&t);
      } else {
        return lex_.Fail("unexpected token at the top level");
      }
    }
  }

 private:
  // Exporters do not always spell a template as declared ("TextureFileName"): the name as written
  // wins, else the first template of that name without regard to case.
  const XTemplate* FindTemplate(const std::string& name) const {
    // The map gives the exact spelling quickly; the walk over all templates is needed only when
    // that fails.
    auto it = templateIndex_.find(name);
    if (it != templateIndex_.end()) return &doc_.templates[it->second];
    for (const XTemplate& tpl : doc_.templates)
      if (SameNameIgnoringCase(tpl.name, name)) return &tpl;
    return nullptr;
  }

  // An object of a template nobody declared: its tokens are read up to the brace that closes it
  // (nested objects and references included) and dropped.
  bool SkipObject(const std::string& templateName) {
    Token t;
    if (!lex_.Next(&t)) return false;
    // The template name was already taken by ParseObject, so the next token is the object's name,
    // its GUID or the opening brace. Name and GUID may each be absent.
    if (IsName(t) && !lex_.Next(&t)) return false;
    if (t.kind == Tok::Guid && !lex_.Next(&t)) return false;
    if (t.kind != Tok::OBrace) return lex_.Fail("expected '{' to open a data object");
    // In "{ 1; Sub { 2; } { ref } }" the depth goes 1, 2, 1, 2, 1, 0. Even children whose template
    // is known are dropped along with their parent.
    for (int depth = 1; depth > 0;) {
      if (!lex_.Next(&t)) return false;
      if (t.kind == Tok::OBrace) ++depth;
      else if (t.kind == Tok::CBrace) --depth;
      else if (t.kind == Tok::End) return lex_.Fail("file ends inside " + templateName);
    }
    // The caller can learn from this list what was left out. Nested objects do not get an entry of
    // their own.
    doc_.skipped.push_back(templateName);
    return true;
  }

  // In text, an object may carry a name that is also a keyword ("Word", "array").
  bool IsName(const Token& t) const {
    return t.kind == Tok::Word || (!binary_ && !t.text.empty() && (t.kind == Tok::Type || t.kind == Tok::Array));
  }

  // Takes the next token even if it is the wrong kind; what completes the message "expected ...".
  bool Expect(Tok kind, Token* t, const char* what) {
    if (!lex_.Next(t)) return false;
    if (t->kind != kind) return lex_.Fail(std::string("expected ") + what);
    return true;
  }

  // Reads a name, an optional GUID, then members and restriction lists up to the closing brace.
  // Member types that name other templates are not looked up yet, so a template may use one that
  // is declared after it.
  bool ParseTemplate() {
    Token t;
    // Cannot fail: ParseAll has just peeked at this token.
    lex_.Next(&t);  // template
    XTemplate tpl;
    if (!Expect(Tok::Word, &t, "template name")) return false;
    tpl.name = t.text;
    if (!Expect(Tok::OBrace, &t, "'{' after the template name")) return false;
    if (!lex_.Peek(&t)) return false;
    if (t.kind == Tok::Guid) {
      lex_.Next(&t);
      tpl.guid = t.guid;
    }
    for (;;) {
      if (!lex_.Next(&t)) return false;
      if (t.kind == Tok::CBrace) break;
      if (t.kind == Tok::Semicolon || t.kind == Tok::Comma) continue;
      if (t.kind == Tok::OBracket) {
        if (!ParseRestriction(&tpl)) return false;
        continue;
      }
      XTemplateMember m;
      bool isArray = t.kind == Tok::Array;
      if (isArray && !lex_.Next(&t)) return false;
      if (t.kind == Tok::Type) {
        m.type = XType(t.i);
      } else if (t.kind == Tok::Word) {
        m.type = XType::Template;
        m.typeName = t.text;
      } else {
        return lex_.Fail("expected a member type in template " + tpl.name);
      }
      if (!lex_.Peek(&t)) return false;
      // The member name is optional. A member without one still reads values, but no array
      // dimension can refer to it.
      if (t.kind == Tok::Word) {
        lex_.Next(&t);
        m.name = t.text;
      }
      if (isArray) {
        // One pass for each pair of brackets, so [4][4] gives two dimensions, which ReadStruct
        // multiplies to 16 elements.
        for (;;) {
          if (!lex_.Peek(&t)) return false;
          if (t.kind != Tok::OBracket) break;
          lex_.Next(&t);
          if (!lex_.Next(&t)) return false;
          XTemplateMember::Dim dim;
          double v;
          // A fixed size is an integer token in binary but a word such as "16" in text, so both
          // are accepted. Fractions, negative numbers and values above 32 bits fail the number
          // test and are kept as member names instead.
          if (t.kind == Tok::Integer) {
            dim.count = uint32_t(t.i);
          } else if (t.kind == Tok::Word && WordToNumber(t.text, &v) && v >= 0 && v <= 4294967295.0 &&
                     v == std::floor(v)) {
            dim.count = uint32_t(v);
          } else if (t.kind == Tok::Word) {
            // Kept as a name, because its value differs from object to object; ReadStruct looks it
            // up while reading.
            dim.member = t.text;
          } else {
            return lex_.Fail("bad array dimension in template " + tpl.name);
          }
          if (!Expect(Tok::CBracket, &t, "']'")) return false;
          m.dims.push_back(dim);
        }
        if (m.dims.empty()) return lex_.Fail("array without a dimension in template " + tpl.name);
      }
      tpl.members.push_back(std::move(m));
    }
    // A later declaration of a name replaces the earlier one: the file's own templates win.
    auto it = templateIndex_.find(tpl.name);
    // The replacement goes into the old slot, so the indexes held in templateIndex_ stay right.
    if (it != templateIndex_.end()) {
      doc_.templates[it->second] = std::move(tpl);
    } else {
      templateIndex_.emplace(tpl.name, doc_.templates.size());
      doc_.templates.push_back(std::move(tpl));
    }
    return true;
  }

  bool ParseRestriction(XTemplate* tpl) {
    Token t;
    // Brackets alone mean a limited list. "[Material]" allows that one child, and "[...]" changes
    // the template to Open below.
    tpl->restriction = XRestriction::Restricted;
    for (;;) {
      if (!lex_.Next(&t)) return false;
      if (t.kind == Tok::CBracket) break;
      // Text gives one token for "..." and binary one for each dot; setting Open again does no
      // harm. Names listed beside the dots no longer matter, because ChildAllowed tests for Open
      // first.
      if (t.kind == Tok::Dot) {
        tpl->restriction = XRestriction::Open;
      } else if (t.kind == Tok::Word) {
        tpl->allowed.push_back(t.text);
      } else if (t.kind == Tok::Type && XType(t.i) == XType::Byte) {
        // Binary "void" in a restriction list: nothing to allow.
      } else if (t.kind == Tok::Guid || t.kind == Tok::Comma || t.kind == Tok::Semicolon) {
      } else if (t.kind == Tok::End) {
        return lex_.Fail("unterminated restriction list");
      } else if (!binary_ && t.kind == Tok::Type) {
        // "[BINARY]"-style word that happens to be a type name: ignore.
      } else {
        return lex_.Fail("bad restriction list in template " + tpl->name);
      }
    }
    // A list that named nothing would shut out every child, so it counts as open.
    if (tpl->restriction == XRestriction::Restricted && tpl->allowed.empty())
      tpl->restriction = XRestriction::Open;
    return true;
  }

  // Next value token, past the separators that both encodings scatter between values.
  bool NextValue(Token* t) {
    // The number and kind of separators are not checked, so "1;2;3;;" and "1,2,3" read alike. What
    // holds the values in place is the count that the template asks for.
    for (;;) {
      if (!lex_.Next(t)) return false;
      if (t->kind != Tok::Comma && t->kind != Tok::Semicolon) return true;
    }
  }

  // Adds one value to obj and keeps the template's type for it, not the token's. A whole number is
  // thus accepted for a FLOAT member and stored in d, and "3.0" is accepted for a DWORD and stored
  // as 3.
  bool ReadNumber(XType type, XFileObject& obj, int64_t* intOut) {
    Token t;
    if (!NextValue(&t)) return false;
    double v;
    bool isInt = false;
    int64_t iv = 0;
    if (t.kind == Tok::Integer) {
      isInt = true;
      iv = t.i;
      v = double(t.i);
    } else if (t.kind == Tok::Float) {
      v = t.d;
    } else if (t.kind == Tok::Word && WordToNumber(t.text, &v)) {
    } else {
      return lex_.Fail("expected a number in " + obj.templateName);
    }
    XValue val;
    val.type = type;
    if (type == XType::Float || type == XType::Double) {
      val.d = v;
    } else {
      if (!isInt) {
        // Written as a negated comparison so that NaN is refused too, and infinities fail the
        // range test. The conversion to int64_t is then defined. The range covers signed and
        // unsigned 32-bit numbers alike.
        if (!(v == std::floor(v)) || v < -2147483648.0 || v > 4294967295.0)
          return lex_.Fail("expected a whole number in " + obj.templateName);
        iv = int64_t(v);
      }
      val.i = iv;
    }
    if (intOut) *intOut = val.i;
    obj.values.push_back(val);
    return true;
  }

  bool ReadString(XFileObject& obj) {
    Token t;
    if (!NextValue(&t)) return false;
    if (t.kind != Tok::String) return lex_.Fail("expected a string in " + obj.templateName);
    XValue val;
    val.type = XType::String;
    // The value holds the string's position in obj.strings, not the text. It must be taken before
    // the push that follows.
    val.i = int64_t(obj.strings.size());
    obj.strings.push_back(std::move(t.text));
    obj.values.push_back(val);
    return true;
  }

  // Reads one instance of a template's members; scalar whole-number members are remembered for
  // the array dimensions that name them.
  bool ReadStruct(const XTemplate& tpl, XFileObject& obj, int depth, bool topLevel) {
    if (depth > kMaxTemplateDepth) return lex_.Fail("templates nested too deeply");
    // Templates of templates without values can multiply into work that reads nothing.
    if (++structReads_ > structBudget_) return lex_.Fail("templates too large for the file");
    // Whole-number members read so far in this instance, with their values. A nested template
    // starts with an empty list, so a dimension can only name a member of its own template. The
    // pointers stay good because templates do not change while an object is being read.
    std::vector<std::pair<const std::string*, int64_t>> scope;
    for (const XTemplateMember& m : tpl.members) {
      uint32_t first = uint32_t(obj.values.size());
      const XTemplate* sub = nullptr;
      if (m.type == XType::Template) {
        sub = FindTemplate(m.typeName);
        if (!sub) return lex_.Fail("template '" + m.typeName + "' does not exist");
      }
      // A member without dimensions is read once. A dimension of zero gives no elements, so
      // "nFaces" of 0 leaves "faces" empty.
      uint64_t total = 1;
      for (const auto& dim : m.dims) {
        uint64_t n = dim.count;
        if (!dim.member.empty()) {
          bool found = false;
          // Searched from the back, so the latest member wins if two share a name.
          for (auto it = scope.rbegin(); it != scope.rend(); ++it) {
            if (*it->first == dim.member) {
              if (it->second < 0) return lex_.Fail("negative array size in " + tpl.name);
              n = uint64_t(it->second);
              found = true;
              break;
            }
          }
          if (!found) return lex_.Fail("array size '" + dim.member + "' is not a member of " + tpl.name);
        }
        // Cannot overflow: both factors fit in 32 bits, so the product fits in 64. The test on the
        // next line keeps that true for the next dimension.
        total *= n;
        if (total > 0xFFFFFFFFull) return lex_.Fail("array too large in " + tpl.name);
      }
      for (uint64_t k = 0; k < total; ++k) {
        size_t before = lex_.consumed(), valuesBefore = obj.values.size();
        if (sub) {
          if (!ReadStruct(*sub, obj, depth + 1, false)) return false;
          // A member type without any values would repeat forever without reading anything.
          if (lex_.consumed() == before && obj.values.size() == valuesBefore) break;
        } else if (m.type == XType::String) {
          if (!ReadString(obj)) return false;
        } else {
          int64_t v = 0;
          if (!ReadNumber(m.type, obj, &v)) return false;
          // Array members are left out, because one element of an array could not serve as a size.
          if (m.dims.empty() && !m.name.empty()) scope.emplace_back(&m.name, v);
        }
      }
      // Values of nested templates lie flat in the same list, and only the outermost members get a
      // span. A Mesh with three vertices and one triangle gives nVertices (first 0, count 1),
      // vertices (1, 9), nFaces (10, 1) and faces (11, 4).
      if (topLevel) {
        XMemberSpan span;
        span.name = m.name;
        span.first = first;
        span.count = uint32_t(obj.values.size() - first);
        obj.members.push_back(std::move(span));
      }
    }
    return true;
  }

  // Decides by template name whether an object may stand inside one of template tpl.
  bool ChildAllowed(const XTemplate& tpl, const std::string& child) {
    if (tpl.restriction == XRestriction::Open) return true;
    if (tpl.restriction == XRestriction::Closed) return false;
    for (const auto& a : tpl.allowed)
      if (a == child || SameNameIgnoringCase(a, child)) return true;
    return false;
  }

  // Reads one data object; an object of an unknown template is skipped (*skipped set, no index).
  bool ParseObject(int depth, uint32_t* outIndex, bool* skipped) {
    // Keeps nested objects from using up the call stack.
    if (depth >= kMaxObjectDepth) return lex_.Fail("objects nested too deeply");
    Token t;
    lex_.Next(&t);
    // The pointer stays valid for the whole object, children included: templates are added or
    // replaced only at the top level, between objects.
    const XTemplate* tpl = FindTemplate(t.text);
    if (!tpl) {
      *skipped = true;
      return SkipObject(t.text);
    }
    // The slot is taken before the children are read, so a parent's index is lower than those of
    // its children and the list follows the order in which objects open. The object is reached by
    // index from here on, because nested calls append to the same list.
    uint32_t idx = uint32_t(doc_.objects.size());
    doc_.objects.emplace_back();
    // Readers of the tree compare the declared spelling.
    doc_.objects[idx].templateName = tpl->name;
    if (!lex_.Peek(&t)) return false;
    if (IsName(t)) {
      lex_.Next(&t);
      doc_.objects[idx].name = t.text;
      if (!lex_.Peek(&t)) return false;
    }
    if (t.kind == Tok::Guid) {
      lex_.Next(&t);
      doc_.objects[idx].guid = t.guid;
      doc_.objects[idx].hasGuid = true;
    }
    if (!Expect(Tok::OBrace, &t, "'{' to open a data object")) return false;
    // Passing a reference is fine at this point, since ReadStruct adds values but no objects.
    if (!ReadStruct(*tpl, doc_.objects[idx], 0, true)) return false;
    for (;;) {
      if (!lex_.Peek(&t)) return false;
      if (t.kind == Tok::Comma || t.kind == Tok::Semicolon) {
        lex_.Next(&t);
        continue;
      }
      if (t.kind == Tok::CBrace) {
        lex_.Next(&t);
        break;
      }
      // A brace without a template name in front opens a reference such as "{ Body }" or "{ <GUID>
      // }". It may hold a name, a GUID or both, but not neither. Its target can come later in the
      // file, so ResolveReferences looks it up at the end.
      if (t.kind == Tok::OBrace) {
        lex_.Next(&t);
        XFileChild ref;
        ref.isReference = true;
        if (!lex_.Next(&t)) return false;
        if (IsName(t)) {
          ref.refName = t.text;
          if (!lex_.Next(&t)) return false;
        }
        if (t.kind == Tok::Guid) {
          ref.refGuid = t.guid;
          ref.refHasGuid = true;
          if (!lex_.Next(&t)) return false;
        }
        if (t.kind != Tok::CBrace || (ref.refName.empty() && !ref.refHasGuid))
          return lex_.Fail("malformed reference");
        // Only a closed template refuses references. For a restricted one the target's template is
        // not compared with the list.
        if (tpl->restriction == XRestriction::Closed)
          return lex_.Fail("template " + tpl->name + " takes no child objects");
        doc_.objects[idx].children.push_back(std::move(ref));
        continue;
      }
      if (t.kind == Tok::Word) {
        const XTemplate* childTpl = FindTemplate(t.text);
        // An unknown template passes this test even in a closed parent, because ParseObject then
        // skips it instead of failing.
        if (childTpl && !ChildAllowed(*tpl, childTpl->name))
          return lex_.Fail("template " + tpl->name + " does not take a " + t.text);
        uint32_t child;
        bool skipped = false;
        if (!ParseObject(depth + 1, &child, &skipped)) return false;
        // A skipped child has no index, so nothing is added for it.
        if (skipped) continue;
        XFileChild c;
        c.object = child;
        doc_.objects[idx].children.push_back(std::move(c));
        continue;
      }
      if (t.kind == Tok::End) return lex_.Fail("file ends inside " + tpl->name);
      return lex_.Fail("unexpected data in " + tpl->name);
    }
    *outIndex = idx;
    return true;
  }

  Lexer& lex_;
  XFileDocument& doc_;
  bool binary_;
  // Counts over the whole document, not for each object, so many small objects share one budget.
  size_t structReads_ = 0;
  size_t structBudget_;
  // Exact name to position in doc_.templates. Positions are used because pointers would not
  // survive the list growing.
  std::map<std::string, size_t> templateIndex_;
};

// What the 16 bytes at the start of the file say. The fields are complete only when ParseHeader
// has returned true.
struct Header {
  uint32_t major, minor, floatBits;
  bool binary, compressed;
};

// Reads four fields of four bytes: the magic, the version, the format and the float size. error
// must not be null here. "xof 0303txt 0032" means version 3.3, plain text and 32-bit floats.
bool ParseHeader(const uint8_t* data, size_t size, Header* h, std::string* error) {
  // The size test comes first and covers every fixed offset read below; it also lets XFileParse
  // subtract 16 without wrapping.
  if (size < 16 || std::memcmp(data, "xof ", 4) != 0) {
    *error = "not an X file";
    return false;
  }
  auto digits = [&](size_t at, uint32_t* out) {
    if (data[at] < '0' || data[at] > '9' || data[at + 1] < '0' || data[at + 1] > '9') return false;
    *out = uint32_t((data[at] - '0') * 10 + (data[at + 1] - '0'));
    return true;
  };
  // "0302" and "0303" are the two versions accepted.
  if (!digits(4, &h->major) || !digits(6, &h->minor) || h->major != 3 || (h->minor != 2 && h->minor != 3)) {
    *error = "unsupported X file version";
    return false;
  }
  const char* fmt = reinterpret_cast<const char*>(data + 8);
  if (std::memcmp(fmt, "txt ", 4) == 0) {
    h->binary = false, h->compressed = false;
  } else if (std::memcmp(fmt, "bin ", 4) == 0) {
    h->binary = true, h->compressed = false;
  } else if (std::memcmp(fmt, "tzip", 4) == 0) {
    h->binary = false, h->compressed = true;
  } else if (std::memcmp(fmt, "bzip", 4) == 0) {
    h->binary = true, h->compressed = true;
  } else {
    *error = "unknown X file format";
    return false;
  }
  if (std::memcmp(data + 12, "0032", 4) == 0) {
    h->floatBits = 32;
  } else if (std::memcmp(data + 12, "0064", 4) == 0) {
    h->floatBits = 64;
  } else {
    *error = "unknown X file float size";
    return false;
  }
  return true;
}

// A map key of fixed length, 16 hex digits and then 8 raw bytes. The length is given for the raw
// part because it may contain zeros.
std::string GuidKey(const XGuid& g) {
  char buf[40];
  snprintf(buf, sizeof(buf), "%08X%04X%04X", g.data1, g.data2, g.data3);
  return std::string(buf) + std::string(reinterpret_cast<const char*>(g.data4), 8);
}

// The built-in templates, parsed once from their text.
const std::vector<XTemplate>& BuiltinTemplates() {
  static const std::vector<XTemplate> templates = [] {
    XFileDocument doc;
    const uint8_t* p = reinterpret_cast<const uint8_t*>(kBuiltinTemplates);
    // Starts after the 16-byte header, and the final -1 leaves out the literal's terminating zero.
    // The text must parse to its end: templates after a mistake would be missing from the set.
    Lexer lex(p + 16, sizeof(kBuiltinTemplates) - 1 - 16, false, 32);
    Parser parser(lex, doc, false, sizeof(kBuiltinTemplates));
    parser.ParseAll(true);
    return doc.templates;
  }();
  return templates;
}

void ResolveReferences(XFileDocument& doc) {
  // The first object of a name (or GUID) in file order is the one a reference means.
  std::map<std::string, uint32_t> byName, byGuid;
  // emplace keeps the entry that is already there, which is what makes the first object win.
  for (uint32_t k = 0; k < doc.objects.size(); ++k) {
    const XFileObject& o = doc.objects[k];
    if (!o.name.empty()) byName.emplace(o.name, k);
    if (o.hasGuid) byGuid.emplace(GuidKey(o.guid), k);
  }
  for (auto& obj : doc.objects) {
    for (auto& c : obj.children) {
      if (!c.isReference) continue;
      // The name decides when a reference has one, and its GUID is then not consulted. A reference
      // without a match is no error; it is simply not marked as resolved.
      auto it = !c.refName.empty() ? byName.find(c.refName) : byGuid.find(GuidKey(c.refGuid));
      if (it != (!c.refName.empty() ? byName.end() : byGuid.end())) {
        c.object = it->second;
        c.resolved = true;
      }
    }
  }
}

}  // namespace

bool XGuid::operator==(const XGuid& o) const {
  return data1 == o.data1 && data2 == o.data2 && data3 == o.data3 && std::memcmp(data4, o.data4, 8) == 0;
}

// Needs the exact spelling, unlike the Parser's own lookup. The result points into doc, so it
// lasts only as long as that list is unchanged; null when there is no such template.
const XTemplate* XFileFindTemplate(const XFileDocument& doc, const std::string& name) {
  for (const auto& t : doc.templates)
    if (t.name == name) return &t;
  return nullptr;
}

// The body is a 4-byte total followed by blocks, each with its plain size, its packed size and the
// packed data. out and error must not be null. out is the complete body only when the result is
// true; after some failures it still holds the blocks done so far.
bool XFileInflate(const uint8_t* body, size_t size, std::vector<uint8_t>* out, std::string* error) {
  out->clear();
  if (size < 4) {
    *error = "compressed X file too short";
    return false;
  }
  uint32_t total = Rd32(body);
  size_t p = 4;
  while (p < size) {
    if (size - p < 4) {
      *error = "truncated compressed block header";
      return false;
    }
    // The packed size includes the two letters "CK" in front of the deflate data, so a packed size
    // of 1002 means 1000 bytes for zlib.
    uint32_t plain = Rd16(body + p), packed = Rd16(body + p + 2);
    p += 4;
    // The order matters: the two size tests must pass before the letters can be read.
    if (packed < 2 || packed > size - p || body[p] != 'C' || body[p + 1] != 'K') {
      *error = "bad compressed block";
      return false;
    }
    // Tested before the buffer grows, so the limit also bounds the memory used.
    if (out->size() + plain > kMaxFileBytes) {
      *error = "compressed X file too large";
      return false;
    }
    z_stream zs;
    std::memset(&zs, 0, sizeof(zs));
    // A negative window size tells zlib to expect raw deflate data without its own header and
    // checksum.
    if (inflateInit2(&zs, -MAX_WBITS) != Z_OK) {
      *error = "zlib init failed";
      return false;
    }
    // Each block is its own deflate stream that may refer back into the previous 32 KB.
    size_t dict = out->size() < 32768 ? out->size() : 32768;
    // Done before the resize, while the previous output is still the end of the buffer. zlib
    // copies the dictionary, so it does not matter if the buffer moves afterwards. The first block
    // has none.
    if (dict > 0) inflateSetDictionary(&zs, out->data() + out->size() - dict, uInt(dict));
    size_t at = out->size();
    out->resize(at + plain);
    zs.next_in = const_cast<Bytef*>(body + p + 2);
    zs.avail_in = packed - 2;
    zs.next_out = out->data() + at;
    zs.avail_out = plain;
    // The output space is exactly the declared plain size, so a block that would give more stops
    // there and cannot write past the buffer.
    int rc = inflate(&zs, Z_FINISH);
    size_t produced = plain - zs.avail_out;
    inflateEnd(&zs);
    // A block written without its final-block bit still counts once it gave all its bytes.
    if ((rc != Z_STREAM_END && rc != Z_OK && rc != Z_BUF_ERROR) || produced != plain) {
      *error = "corrupt compressed block";
      out->clear();
      return false;
    }
    p += packed;
  }
  // The stored size counts the 16-byte header of the plain file; accept the bare body as well.
  if (out->size() + 16 != total && out->size() != total) {
    *error = "compressed X file size mismatch";
    out->clear();
    return false;
  }
  return true;
}

// Resets *doc first and fills it only at the very end, so a failure leaves an empty document, not
// half of one. error may be null.
bool XFileParse(const uint8_t* data, size_t size, XFileDocument* doc, std::string* error) {
  *doc = XFileDocument();
  std::string err;
  Header h;
  if (!ParseHeader(data, size, &h, &err)) {
    if (error) *error = err;
    return false;
  }
  // Owns the inflated bytes. It has to live until parsing is over, because the Lexer only points
  // into it.
  std::vector<uint8_t> plain;
  const uint8_t* body = data + 16;
  size_t bodySize = size - 16;
  if (h.compressed) {
    if (!XFileInflate(body, bodySize, &plain, &err)) {
      if (error) *error = err;
      return false;
    }
    body = plain.data();
    bodySize = plain.size();
  }
  XFileDocument out;
  out.versionMajor = h.major;
  out.versionMinor = h.minor;
  out.binary = h.binary;
  out.compressed = h.compressed;
  out.floatBits = h.floatBits;
  // A copy, so that templates declared by this file can replace built-in ones without touching the
  // shared set.
  out.templates = BuiltinTemplates();
  Lexer lex(body, bodySize, h.binary, h.floatBits);
  Parser parser(lex, out, h.binary, bodySize);
  if (!parser.ParseAll(false)) {
    if (error) *error = lex.error().empty() ? "parse error" : lex.error();
    return false;
  }
  // Must come after the whole body is read, because a reference can name an object that appears
  // later.
  ResolveReferences(out);
  *doc = std::move(out);
  return true;
}

// Reads the file in pieces of 64 KB, so its size need not be known beforehand. An empty file is
// refused by the header check in XFileParse.
bool XFileLoad(const char* windowsPath, XFileDocument* doc, std::string* error) {
  *doc = XFileDocument();
  FILE* f = PlatformFileOpen(windowsPath, "rb");
  if (!f) {
    if (error) *error = "cannot open file";
    return false;
  }
  std::vector<uint8_t> bytes;
  uint8_t buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof(buf), f)) > 0) {
    // Checked before the piece is added, and the file is closed on this way out as well.
    if (bytes.size() + n > kMaxFileBytes) {
      fclose(f);
      if (error) *error = "file too large";
      return false;
    }
    bytes.insert(bytes.end(), buf, buf + n);
  }
  fclose(f);
  return XFileParse(bytes.data(), bytes.size(), doc, error);
}

// The reader methods share one rule: the first value that is missing or of the wrong type clears
// ok, and from then on each call returns a zero or empty result without moving. A caller can read
// a whole run of values and test ok once at the end.
uint32_t XValueReader::Dword() {
  if (!ok || pos >= obj->values.size()) {
    ok = false;
    return 0;
  }
  const XValue& v = obj->values[pos++];
  if (v.type == XType::Float || v.type == XType::Double || v.type == XType::String) {
    ok = false;
    return 0;
  }
  // Keeps the low 32 bits, so a -1 written in a text file and FFFFFFFF from a binary one both come
  // back as 4294967295.
  return uint32_t(v.i);
}

// Takes whole numbers as well as floating-point ones; only a string fails.
float XValueReader::Float() {
  if (!ok || pos >= obj->values.size()) {
    ok = false;
    return 0.0f;
  }
  const XValue& v = obj->values[pos++];
  if (v.type == XType::String) {
    ok = false;
    return 0.0f;
  }
  if (v.type == XType::Float || v.type == XType::Double) {
    // Beyond float range a value becomes infinite rather than an undefined conversion.
    if (v.d > FLT_MAX) return INFINITY;
    if (v.d < -FLT_MAX) return -INFINITY;
    return float(v.d);
  }
  return float(v.i);
}

// The result refers to text owned by the object, so it must not be used after the object is gone.
// On failure it refers to a static empty string instead, which stays valid.
const std::string& XValueReader::String() {
  static const std::string empty;
  if (!ok || pos >= obj->values.size()) {
    ok = false;
    return empty;
  }
  const XValue& v = obj->values[pos++];
  // The value is a position in strings, so its range is checked before it is used as an index.
  if (v.type != XType::String || v.i < 0 || size_t(v.i) >= obj->strings.size()) {
    ok = false;
    return empty;
  }
  return obj->strings[size_t(v.i)];
}
