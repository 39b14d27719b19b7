#pragma once
// Compiles a resource script (UTF-8) into a resource pack. The script format:
//
//   # comment                      // comment
//   define NAME expr               include "ids.h"      (its "#define NAME value" lines)
//   language expr                  language of the resources that follow (default 0x0804)
//   strings { ID "text" ... }      numbered texts, stored as GBK
//   bitmap ID "file.bmp"           icon ID "file.ico"      cursor ID "file.cur"
//   png ID "file.png"              wave ID "file.wav"      rcdata ID "file"
//   data TYPE ID "file"            TYPE a quoted name ("GIF") or a number
//   dialog ID x, y, cx, cy { style e  exstyle e  caption "t"  font size "face"  class "c"  menu ID
//       control "text" ID CLASS x, y, cx, cy [style e] [exstyle e] [hidden] [disabled]
//       pushbutton/defpushbutton/ltext/ctext/rtext/groupbox/checkbox/radiobutton "text" ID x, y, cx, cy
//       icon ICONID ID x, y, cx, cy    edittext/listbox/combobox ID x, y, cx, cy  (shorthands add their style to
//       WS_CHILD | WS_VISIBLE and the given style)             }
//   menu ID { popup "text" [flags] { ... }  item "text" ID [grayed disabled checked menubreak
//       menubarbreak help]  separator }
//   accelerators ID { "A" ID [virtkey|ascii] [shift] [control] [alt] [noinvert]  VK_F1 ID ... }
//   version { fileversion a, b, c, d  productversion a, b, c, d  filetype app|dll|e  fileos e
//       fileflags e  fileflagsmask e  filesubtype e  strings LANG CODEPAGE { "Key" "text" ... }
//       translation LANG CODEPAGE ... }
//
// ID is an expression (number, name, a | b, ~a, (a), a + b) or a quoted resource name. Files are
// relative to the script's folder.

#include "host/base/windef.h"
#include "host/kernel/respack.h"
#include "host/kernel/verblock.h"
#include "tools/rc/ScriptLexer.h"

#include <map>
#include <string>
#include <vector>

class CResourceCompiler {
public:
    CResourceCompiler();

    bool CompileFile(const std::string& scriptPath);
    // name is used in error messages; files are looked up under baseFolder.
    bool CompileText(const std::string& source, const std::string& baseFolder, const std::string& name = "script");

    std::vector<BYTE> Build() const { return m_pack.Build(); }
    // "name:line:column: why" for the first error.
    const std::string& GetError() const { return m_error; }
    // Every file the output depends on (the script, includes, resource files).
    const std::vector<std::string>& Dependencies() const { return m_dependencies; }

private:
    // Token stream.
    const ScriptToken& Peek(size_t ahead = 0) const;
    const ScriptToken& Take();
    bool IsWord(const char* word, size_t ahead = 0) const;
    bool IsPunct(const char* punct) const;
    bool TakeWord(const char* word);
    bool TakePunct(const char* punct);
    bool Expect(const char* punct);
    bool Fail(const std::string& why);
    bool FailAt(const ScriptToken& token, const std::string& why);

    // Values.
    bool ParseExpr(long long& value);
    bool ParseTerm(long long& value);
    bool ParseWord16(WORD& value, const char* what);
    bool ParseId(ResKey& key);
    bool ParseText(std::string& utf8);
    bool ParseCoordinates(SHORT* values, int count);
    bool ToGbk(const ScriptToken& at, const std::string& utf8, std::string& gbk);
    bool ToUtf16(const ScriptToken& at, const std::string& utf8, std::u16string& wide);

    // Statements.
    bool ParseStatement();
    bool ParseDefine();
    bool ParseInclude();
    bool ParseStrings();
    bool ParseFileResource(const ResKey& type, const char* kind);
    bool ParseData();
    struct DialogHeader;
    bool ParseDialog();
    bool ParseDialogStatement(DialogHeader& header, bool& handled);
    bool ParseDialogControl(std::vector<BYTE>& items, int& count);
    bool ParseMenu();
    bool ParseMenuItems(std::vector<BYTE>& out, int depth);
    bool ParseAccelerators();
    bool ParseToolBar();
    bool ParseVersion();
    bool ParseVersionNumber(DWORD& ms, DWORD& ls);
    bool ParseVersionStrings(VersionInfo& info);
    bool AddResource(const ScriptToken& at, const ResKey& type, const ResKey& name, std::vector<BYTE> data);
    bool ReadResourceFile(const ScriptToken& at, const std::string& file, std::string& bytes);
    bool FinishStrings();

    std::vector<ScriptToken> m_tokens;
    size_t m_pos = 0;
    std::string m_name;
    std::string m_baseFolder;
    std::string m_error;
    std::map<std::string, long long> m_symbols;
    std::map<WORD, std::map<DWORD, std::string>> m_stringTables;  // language -> id -> GBK text
    WORD m_language = 0x0804;
    std::vector<std::string> m_dependencies;
    CResourcePackWriter m_pack;
};
