/*
 * Holds the English and Japanese message tables, keyed by the IDs of identity/ResourceIds.h, and
 * hands one out by language. Any language other than Japanese gets the English table. The build
 * configuration strings 200 to 205 are not in either table.
 */
#include "identity/StringTables.h"

namespace
{
// IDs here must stay in step with identity/ResourceIds.h, since the program asks for strings only
// by those constants. FormatResourceText fills the "%s" slots in turn, so 163 and 164 each expect
// one argument and 186 expects two. Line breaks are written as "\n" inside the text.
const CResourceModule::StringEntry kEnglish[] = {
    {101, L"&About Firmware Installer..."},
    {103, L"Failed to initialize Windows socket."},
    {104, L"User Input (Fill in IP address below)"},
    {105, L"Install"},
    {106, L"&Next"},
    {107, L"Automatic Detection"},
    {160, L"Fatal error."},
    {161, L"Cannot find a printer.\nFill in IP address again or turn on main power switch."},
    {162, L"Cannot find a printer.\nConnect USB cable with PC and printer or turn on main power switch."},
    {163, L"This Installer doesn't support %s.\nDownload Firmware Installer for it."},
    {164, L"Current version is %s. \nInstallation is not necessary."},
    {165, L"Turn off SUB power switch."},
    {166, L"The firmware is corrupted.\nDownload Firmware Installer again."},
    {167, L"Failed to send firmware.\nTurn off main power switch and turn it on,\nthen try installation again."},
    {168, L"Failed to install firmware.\nTurn off main power switch and turn it on,\nthen try installation again."},
    {169, L"Execution Error.\nThe previous Firmware Installer is still executing."},
    {171, L"Sending firmware..."},
    {172, L"Installing and checking firmware...\nDon't turn off main power switch until finishing installation."},
    {173, L"Are you sure to exit without installation?"},
    {174, L"The installation of firmware was successful."},
    {180, L"Printer"},
    {181, L"Printer's IPv4 address"},
    {182, L"first number of four"},
    {183, L"second number of four"},
    {184, L"third number of four"},
    {185, L"fourth number of four"},
    {186, L"From %s  To %s"},
    {187, L"Out of memory."},
    {57344, L"Veltris Firmware Installer"},
};
// This table holds the same IDs as the English one, in the same order. Each installer module
// carries a single language, so a string left out here would load as empty text in Japanese rather
// than fall back to English. The "%s" slots of 163, 164 and 186 must match their English counts,
// or the arguments would land in the wrong places or be dropped.
const CResourceModule::StringEntry kJapanese[] = {
    {101, L"バージョン情報(&A)..."},
    {103, L"Windows ソケットの初期化に失敗しました。"},
    {104, L"ユーザー入力"},
    {105, L"インストール"},
    {106, L"次へ(&N)"},
    {107, L"自動検出"},
    {160, L"致命的なエラー"},
    {161, L"プリンタが見つかりません。\nIPアドレスが間違っているか、メイン電源スイッチがOFFになっています。"},
    {162, L"プリンタが見つかりません。\nUSBケーブルが外れているか、メイン電源スイッチがOFFになっています。"},
    {163, L"アプリケーション対応機種が異なります。\nお使いの機種にあった %s 用のファームウェアインストーラをご使用ください。"},
    {164, L"現在のバージョンは %s です。\nインストールは必要ありません。"},
    {165, L"サブ電源スイッチを切ってください。"},
    {166, L"ファームウェアが壊れています。\nもう一度、ファームウェアインストーラをダウンロードして下さい。"},
    {167, L"ファームウェアの送信に失敗しました。\nメイン電源スイッチを入れ直して、もう一度インストールをしてください。"},
    {168, L"インストールに失敗しました。\nメイン電源スイッチを入れ直して、もう一度インストールをして下さい。"},
    {169, L"ファームウェアインストーラはすでに起動しています。"},
    {171, L"ファームウェアを送っています..."},
    {172, L"ファームウェアをインストール、確認をしています。\nインストールが終了するまで、メイン電源スイッチには触らないようにしてください。"},
    {173, L"インストールが完了していませんが、終了してもよろしいですか？"},
    {174, L"インストールが完了しました。"},
    {180, L"プリンタ"},
    {181, L"プリンタの IPv4 アドレス"},
    {182, L"4 つのうち 1 番目の数"},
    {183, L"4 つのうち 2 番目の数"},
    {184, L"4 つのうち 3 番目の数"},
    {185, L"4 つのうち 4 番目の数"},
    {186, L"From %s  To %s"},
    {187, L"メモリが不足しています。"},
    {57344, L"Veltris Firmware Installer"},
};
} // namespace

// Both tables are namespace-scope arrays, so the span stays valid for the whole run.
std::span<const CResourceModule::StringEntry> MessageStrings(UiLanguage language)
{
    if (language == UiLanguage::Japanese)
        return kJapanese;
    return kEnglish;
}
