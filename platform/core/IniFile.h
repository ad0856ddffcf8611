#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/Contents.h"
#include "platform/core/IniDocument.h"

class TStream;
class TStringList;

// An ini file with the private-profile rules of TIniDocument, in two forms that share every
// operation: TIniFile reads and writes the file on each call, TMemIniFile works on a copy in
// memory and writes it with UpdateFile. A missing file reads as empty. Files are written with
// CR LF line ends, always whole, through a temporary file and a rename, so a failed write
// leaves the old file as it was; the failure raises an Exception naming the file and the reason.
// A section, key or value holding a line break, or a key holding '=', could not be read back
// and would corrupt the lines after it, so writing one raises an Exception instead.
class TCustomIniFile {
public:
  explicit TCustomIniFile(std::string fileName) : fileName_(std::move(fileName)) {}
  virtual ~TCustomIniFile() = default;
  TCustomIniFile(const TCustomIniFile&) = delete;
  TCustomIniFile& operator=(const TCustomIniFile&) = delete;

  const std::string& FileName() const { return fileName_; }

  std::string ReadString(const std::string& section, const std::string& key, const std::string& defaultValue);
  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  // Decimal, or hexadecimal after '$' or "0x" (up to 8 digits, two's complement), with an
  // optional sign and blanks around; anything else, or a decimal outside 32 bits, gives the
  // default.
  int32_t ReadInteger(const std::string& section, const std::string& key, int32_t defaultValue);
  // Decimal.
  void WriteInteger(const std::string& section, const std::string& key, int32_t value);
  // Any integer but 0 is true; "1" and "0" are written.
  bool ReadBool(const std::string& section, const std::string& key, bool defaultValue);
  void WriteBool(const std::string& section, const std::string& key, bool value);
  // Decodes the value's hexadecimal pairs (either case) up to the first pair that is not
  // hexadecimal, writes the bytes to the stream at its position and moves the position back
  // to where it was. Returns the number of bytes written.
  int32_t ReadBinaryStream(const std::string& section, const std::string& key, TStream& value);
  // Writes the bytes from the stream's position to its end as upper-case hexadecimal pairs;
  // the stream's position stays where it was.
  void WriteBinaryStream(const std::string& section, const std::string& key, TStream& value);
  // The same binary form without a stream: the bytes decoded as ReadBinaryStream does, and
  // the bytes written as WriteBinaryStream writes them.
  std::string ReadBinary(const std::string& section, const std::string& key);
  void WriteBinary(const std::string& section, const std::string& key, std::string_view bytes);

  bool SectionExists(const std::string& section);
  bool ValueExists(const std::string& section, const std::string& key);
  // Each of these clears the list first.
  void ReadSection(const std::string& section, TStringList& keys);
  void ReadSections(TStringList& sections);
  void ReadSectionValues(const std::string& section, TStringList& values);
  void EraseSection(const std::string& section);
  void DeleteKey(const std::string& section, const std::string& key);

  // Writes what is held in memory; nothing to do for a form that writes through.
  virtual void UpdateFile() = 0;

protected:
  // The document as a read must see it.
  virtual const TIniDocument& Current() = 0;
  // Applies a change to the document and keeps it as the form does.
  virtual void Change(const std::function<void(TIniDocument&)>& edit) = 0;

  // The file's lines; an absent file gives an empty document.
  TIniDocument LoadDocument() const;
  // Answers the stamp of the file written.
  FileStamp SaveDocument(const TIniDocument& document) const;

private:
  void CheckWritable(const std::string& section, const std::string& key, const std::string& value) const;

  std::string fileName_;
};

// Every read reads the file as it is now; every write rewrites it at once, so a second
// object on the same file sees the change immediately.
class TIniFile : public TCustomIniFile {
public:
  using TCustomIniFile::TCustomIniFile;
  void UpdateFile() override {}

protected:
  const TIniDocument& Current() override;
  void Change(const std::function<void(TIniDocument&)>& edit) override;

private:
  TIniDocument latest_;
};

// Reads the file once when made; changes stay in memory until UpdateFile.
class TMemIniFile : public TCustomIniFile {
public:
  explicit TMemIniFile(std::string fileName);
  void UpdateFile() override;

protected:
  const TIniDocument& Current() override { return document_; }
  void Change(const std::function<void(TIniDocument&)>& edit) override { edit(document_); }

private:
  TIniDocument document_;
};
