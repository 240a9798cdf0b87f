<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja">
<context>
    <name>AboutBox</name>
    <message>
        <source>KORVEL QL-7 Update Tool
Version 1.30</source>
        <translation>KORVEL QL-7 アップデートツール
バージョン 1.30</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>About</source>
        <translation>バージョン情報</translation>
    </message>
    <message>
        <source>This package installs:</source>
        <translation>このパッケージの内容:</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>%1 elapsed</source>
        <translation>経過 %1</translation>
    </message>
    <message>
        <source>%1 left</source>
        <translation>残り %1</translation>
    </message>
    <message>
        <source>The printer is up to date.</source>
        <translation>プリンターは最新です。</translation>
    </message>
    <message>
        <source>Identification and version comparison skipped (-frcdlm); sending the whole package.</source>
        <translation>識別とバージョン比較を省略しました (-frcdlm)。パッケージ全体を送信します。</translation>
    </message>
    <message>
        <source>Identification and version comparison skipped (-frcdlm); --download sends the whole package.</source>
        <translation>識別とバージョン比較を省略しました (-frcdlm)。--download でパッケージ全体を送信します。</translation>
    </message>
    <message>
        <source>An update is available; downloading it.</source>
        <translation>更新があります。ダウンロードします。</translation>
    </message>
    <message>
        <source>An update is available; --download installs it.</source>
        <translation>更新があります。--download でインストールします。</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>データ</translation>
    </message>
    <message>
        <source>Package</source>
        <translation>パッケージ</translation>
    </message>
    <message>
        <source>Before</source>
        <translation>更新前</translation>
    </message>
    <message>
        <source>Checksum</source>
        <translation>チェックサム</translation>
    </message>
    <message>
        <source>After</source>
        <translation>更新後</translation>
    </message>
    <message>
        <source>Interrupt: stopping now may leave the printer in download mode. The update goes on;
  press Ctrl-C again within 5 seconds to stop it safely.
</source>
        <translation>中断: いま停止するとプリンターがダウンロードモードのまま残ることがあります。更新は続行します。
  安全に停止するには 5 秒以内にもう一度 Ctrl-C を押してください。
</translation>
    </message>
    <message>
        <source>Stopping: the current transfer fails and the printer is switched back to normal mode.
  Please wait.
</source>
        <translation>停止中: 現在の転送を中止し、プリンターを通常モードに戻します。
  お待ちください。
</translation>
    </message>
    <message>
        <source>Stopping: please wait until the printer is back in normal mode.
</source>
        <translation>停止中: プリンターが通常モードに戻るまでお待ちください。
</translation>
    </message>
</context>
<context>
    <name>DialogFont</name>
    <message>
        <source>MS Sans Serif</source>
        <translation>Noto Sans CJK JP</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Download Ver.1.30</source>
        <translation>ダウンロード Ver.1.30</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>バージョン</translation>
    </message>
    <message>
        <source>Check sum</source>
        <translation>チェックサム</translation>
    </message>
    <message>
        <source>Data in Printer</source>
        <translation>プリンター内のデータ</translation>
    </message>
    <message>
        <source>Before</source>
        <translation>更新前</translation>
    </message>
    <message>
        <source>After</source>
        <translation>更新後</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>ダウンロード</translation>
    </message>
    <message>
        <source>KORVEL QL-7 Update Tool</source>
        <translation>KORVEL QL-7 アップデートツール</translation>
    </message>
    <message>
        <source>%1 version in the package</source>
        <translation>パッケージの %1 バージョン</translation>
    </message>
    <message>
        <source>%1 checksum in the package</source>
        <translation>パッケージの %1 チェックサム</translation>
    </message>
    <message>
        <source>%1 version in the printer before the update</source>
        <translation>更新前のプリンターの %1 バージョン</translation>
    </message>
    <message>
        <source>%1 checksum in the printer before the update</source>
        <translation>更新前のプリンターの %1 チェックサム</translation>
    </message>
    <message>
        <source>%1 version in the printer after the update</source>
        <translation>更新後のプリンターの %1 バージョン</translation>
    </message>
    <message>
        <source>%1 checksum in the printer after the update</source>
        <translation>更新後のプリンターの %1 チェックサム</translation>
    </message>
    <message>
        <source>Sends the package&apos;s firmware to the printer</source>
        <translation>パッケージのファームウェアをプリンターに送信します</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>閉じる(&amp;C)</translation>
    </message>
</context>
<context>
    <name>MessageBox</name>
    <message>
        <source>Error</source>
        <translation>エラー</translation>
    </message>
    <message>
        <source>Version Check</source>
        <translation>バージョン確認</translation>
    </message>
    <message>
        <source>FW Version Changed.</source>
        <translation>FWバージョン変更</translation>
    </message>
    <message>
        <source>Success!</source>
        <translation>成功</translation>
    </message>
    <message>
        <source>PrnChan.dll Not Found</source>
        <translation>PrnChan.dll が見つかりません</translation>
    </message>
</context>
<context>
    <name>ProgressWindow</name>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
</context>
<context>
    <name>StringTable</name>
    <message>
        <source>&amp;About...</source>
        <translation>バージョン情報(&amp;A)...</translation>
    </message>
    <message>
        <source>Upgrade</source>
        <translation>アップデート</translation>
    </message>
    <message>
        <source>Initializing...</source>
        <translation>初期化中...</translation>
    </message>
    <message>
        <source>Version Check...</source>
        <translation>バージョン確認中...</translation>
    </message>
    <message>
        <source>Printer is not connected.
Please check a cable connection, and turn the printer OFF and then ON.</source>
        <translation>プリンターが接続されていません。
ケーブルを確認し、プリンターの電源を入れ直してください。</translation>
    </message>
    <message>
        <source>Two or more printers are connected.
Please connect only one printer.</source>
        <translation>プリンターが2台以上接続されています。
プリンターは1台だけ接続してください。</translation>
    </message>
    <message>
        <source>It is under printing.
Please end printing.</source>
        <translation>印刷中です。
印刷を終了してください。</translation>
    </message>
    <message>
        <source>Printer Error.
Please remove an error.</source>
        <translation>プリンターエラーです。
エラーを解除してください。</translation>
    </message>
    <message>
        <source>Failed Version Information!
Please turn the printer OFF and then ON.</source>
        <translation>バージョン情報を取得できません。
プリンターの電源を入れ直してください。</translation>
    </message>
    <message>
        <source>DATA in the printer is the newest version.</source>
        <translation>プリンターのDATAは最新バージョンです。</translation>
    </message>
    <message>
        <source>This program is not applicable on this printer.
DATA1(M) : %s / %04X
DATA2(T) : %s / %04X</source>
        <translation>このプログラムはこのプリンターには使用できません。
DATA1(M) : %s / %04X
DATA2(T) : %s / %04X</translation>
    </message>
    <message>
        <source>Failed! Time out Error!
Please turn the printer OFF and then ON, and download again.</source>
        <translation>失敗しました。タイムアウトエラーです。
プリンターの電源を入れ直し、再度ダウンロードしてください。</translation>
    </message>
    <message>
        <source>Failed!
Please turn the printer OFF and then ON, and download again.</source>
        <translation>失敗しました。
プリンターの電源を入れ直し、再度ダウンロードしてください。</translation>
    </message>
    <message>
        <source>Failed!
There is some error in the setting file.</source>
        <translation>失敗しました。
設定ファイルにエラーがあります。</translation>
    </message>
    <message>
        <source>Failed to read the F/W file. 
Files in the package might be missing.</source>
        <translation>F/Wファイルを読み込めません。
パッケージのファイルが不足している可能性があります。</translation>
    </message>
    <message>
        <source>Menu is displayed.
Please release the menu mode, and download again.</source>
        <translation>メニューが表示されています。
メニューモードを解除し、再度ダウンロードしてください。</translation>
    </message>
    <message>
        <source>Please wait.</source>
        <translation>お待ちください。</translation>
    </message>
    <message>
        <source>Loading DATA1(M)...
Do not power off the printer.</source>
        <translation>DATA1(M) 書き込み中...
プリンターの電源を切らないでください。</translation>
    </message>
    <message>
        <source>Loading DATA2(T)...
Do not power off the printer.</source>
        <translation>DATA2(T) 書き込み中...
プリンターの電源を切らないでください。</translation>
    </message>
    <message>
        <source>Loading DATA3(F)...
Do not power off the printer.</source>
        <translation>DATA3(F) 書き込み中...
プリンターの電源を切らないでください。</translation>
    </message>
    <message>
        <source>Loading DATA4(M)...
Do not power off the printer.</source>
        <translation>DATA4(M) 書き込み中...
プリンターの電源を切らないでください。</translation>
    </message>
    <message>
        <source>Success!
This DATA was downloaded properly on printer.</source>
        <translation>成功しました。
DATAはプリンターに正しくダウンロードされました。</translation>
    </message>
    <message>
        <source>
And please restart this application.</source>
        <translation>
アプリケーションを再起動してください。</translation>
    </message>
    <message>
        <source>
And please download again.</source>
        <translation>
再度ダウンロードしてください。</translation>
    </message>
    <message>
        <source>Download F/W version is changed. Please confirm.
Download is started after press the Download button.</source>
        <translation>ダウンロードするF/Wのバージョンが変わりました。確認してください。
[ダウンロード]ボタンを押すとダウンロードを開始します。</translation>
    </message>
    <message>
        <source>This Firmware is not compatible with this printer.</source>
        <translation>このファームウェアはこのプリンターに対応していません。</translation>
    </message>
    <message>
        <source>Failed!
Please turn the printer OFF and then ON,</source>
        <translation>失敗しました。
プリンターの電源を入れ直してください。</translation>
    </message>
</context>
</TS>
