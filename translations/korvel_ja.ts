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
    <message>
        <source>up to date</source>
        <translation>最新</translation>
    </message>
    <message>
        <source>update available</source>
        <translation>更新あり</translation>
    </message>
    <message>
        <source>not ready</source>
        <translation>準備未完了</translation>
    </message>
    <message>
        <source>a printer without a location one can choose is left out: %1</source>
        <translation>選択できる接続先のないプリンターは除外します: %1</translation>
    </message>
    <message>
        <source>Ctrl-C: the update goes on; press Ctrl-C again to stop it</source>
        <translation>Ctrl-C: 更新は続行します。停止するにはもう一度 Ctrl-C を押してください</translation>
    </message>
    <message>
        <source>Ctrl-C: stopping, the printer is switched back</source>
        <translation>Ctrl-C: 停止中。プリンターを通常モードに戻します</translation>
    </message>
    <message>
        <source>Ctrl-C: already stopping</source>
        <translation>Ctrl-C: 既に停止中です</translation>
    </message>
    <message>
        <source> (ended by signal %1)</source>
        <translation> (シグナル %1 で終了)</translation>
    </message>
    <message>
        <source>checking</source>
        <translation>確認中</translation>
    </message>
    <message>
        <source>unit %1: %2</source>
        <translation>機番 %1: %2</translation>
    </message>
    <message>
        <source>%1 done</source>
        <translation>%1 完了</translation>
    </message>
    <message>
        <source>Every printer ended well.</source>
        <translation>すべてのプリンターが正常に終了しました。</translation>
    </message>
    <message>
        <source>Not every printer ended well (status 12, some-failed); each one&apos;s status is above.</source>
        <translation>正常に終了しなかったプリンターがあります (ステータス 12, some-failed)。各プリンターのステータスは上記のとおりです。</translation>
    </message>
    <message>
        <source>location</source>
        <translation>接続先</translation>
    </message>
    <message>
        <source>unit</source>
        <translation>機番</translation>
    </message>
    <message>
        <source>kind</source>
        <translation>データ</translation>
    </message>
    <message>
        <source>before</source>
        <translation>更新前</translation>
    </message>
    <message>
        <source>after</source>
        <translation>更新後</translation>
    </message>
    <message>
        <source>result</source>
        <translation>結果</translation>
    </message>
    <message>
        <source>no pipe: %1</source>
        <translation>パイプを作成できません: %1</translation>
    </message>
    <message>
        <source>cannot start %1: %2</source>
        <translation>%1 を起動できません: %2</translation>
    </message>
    <message>
        <source>printer</source>
        <translation>プリンター</translation>
    </message>
    <message>
        <source>outcome</source>
        <translation>結果</translation>
    </message>
    <message>
        <source>then</source>
        <translation>その後</translation>
    </message>
    <message>
        <source>package</source>
        <translation>パッケージ</translation>
    </message>
    <message>
        <source>not identified</source>
        <translation>未識別</translation>
    </message>
    <message>
        <source>unit %1, type %2</source>
        <translation>機番 %1, タイプ %2</translation>
    </message>
    <message>
        <source>, at %1</source>
        <translation>, 接続先 %1</translation>
    </message>
    <message>
        <source>, package set %1</source>
        <translation>, パッケージセット %1</translation>
    </message>
    <message>
        <source>the printer was accepted; an update is available</source>
        <translation>プリンターの確認完了。更新があります</translation>
    </message>
    <message>
        <source>no message</source>
        <translation>メッセージなし</translation>
    </message>
    <message>
        <source>no update history: neither XDG_STATE_HOME nor HOME names an absolute folder</source>
        <translation>更新履歴がありません: XDG_STATE_HOME も HOME も絶対パスのフォルダーを指していません</translation>
    </message>
    <message>
        <source>cannot read the update history %1: %2</source>
        <translation>更新履歴 %1 を読み込めません: %2</translation>
    </message>
    <message>
        <source>No checks or updates recorded yet in %1.</source>
        <translation>%1 にはまだ確認や更新の記録がありません。</translation>
    </message>
    <message>
        <source>The last %1 record of %2, oldest first:</source>
        <translation>%2 の最新 %1 件の記録 (古い順):</translation>
    </message>
    <message>
        <source>The last %1 records of %2, oldest first:</source>
        <translation>%2 の最新 %1 件の記録 (古い順):</translation>
    </message>
    <message>
        <source>no interface</source>
        <translation>インターフェースなし</translation>
    </message>
    <message>
        <source>interface %1 setting %2</source>
        <translation>インターフェース %1 設定 %2</translation>
    </message>
    <message>
        <source>interface %1</source>
        <translation>インターフェース %1</translation>
    </message>
    <message>
        <source>%1 none</source>
        <translation>%1 なし</translation>
    </message>
    <message>
        <source>no endpoints</source>
        <translation>エンドポイントなし</translation>
    </message>
    <message>
        <source>endpoints %1</source>
        <translation>エンドポイント %1</translation>
    </message>
    <message>
        <source>no kernel driver</source>
        <translation>カーネルドライバーなし</translation>
    </message>
    <message>
        <source>held by %1, detached while updating</source>
        <translation>%1 が使用中、更新中は切り離します</translation>
    </message>
    <message>
        <source>held by driver %1</source>
        <translation>ドライバー %1 が使用中</translation>
    </message>
    <message>
        <source>cannot tell whether it opens</source>
        <translation>オープン可否不明</translation>
    </message>
    <message>
        <source>can be opened</source>
        <translation>オープン可</translation>
    </message>
    <message>
        <source>cannot be opened</source>
        <translation>オープン不可</translation>
    </message>
    <message>
        <source>the library asks for %1 bytes</source>
        <translation>ライブラリが %1 バイトを要求しています</translation>
    </message>
    <message>
        <source>the library asked for a larger buffer at every call</source>
        <translation>ライブラリが呼び出しのたびに、より大きなバッファーを要求しました</translation>
    </message>
    <message>
        <source>the system shows no USB devices (%1 cannot be read)</source>
        <translation>システムに USB デバイスが見当たりません (%1 を読み込めません)</translation>
    </message>
    <message>
        <source>the system shows no other USB device</source>
        <translation>システムに他の USB デバイスはありません</translation>
    </message>
    <message>
        <source>the system shows %1 other USB device (hubs included)</source>
        <translation>システムに他の USB デバイスが %1 台あります (ハブを含む)</translation>
    </message>
    <message>
        <source>the system shows %1 other USB devices (hubs included)</source>
        <translation>システムに他の USB デバイスが %1 台あります (ハブを含む)</translation>
    </message>
    <message>
        <source>%1 cannot describe printers: it does not export PrnChanDescribe. --list needs a vendor library that does, such as the one installed with this tool.</source>
        <translation>%1 はプリンターの情報を出せません: PrnChanDescribe がありません。--list には、これを持つベンダーライブラリ (このツールと一緒にインストールされるものなど) が必要です。</translation>
    </message>
    <message>
        <source>%1 refused the vendor id %2.</source>
        <translation>%1 がベンダー ID %2 を受け付けませんでした。</translation>
    </message>
    <message>
        <source>its description is not a JSON object: %1</source>
        <translation>説明が JSON オブジェクトではありません: %1</translation>
    </message>
    <message>
        <source>printer %1: skipped, %2</source>
        <translation>プリンター %1: スキップしました。%2</translation>
    </message>
    <message>
        <source>No KORVEL QL-7 printer (%1) found through %2; %3.</source>
        <translation>%2 で KORVEL QL-7 プリンター (%1) が見つかりません。%3。</translation>
    </message>
    <message>
        <source>No KORVEL QL-7 printer (%1) at %2 (KORVEL_PRINTER) found through %3; %4.</source>
        <translation>%3 で %2 (KORVEL_PRINTER) に KORVEL QL-7 プリンター (%1) が見つかりません。%4。</translation>
    </message>
    <message>
        <source>update-available</source>
        <translation>更新あり</translation>
    </message>
    <message>
        <source>updated</source>
        <translation>更新済み</translation>
    </message>
    <message>
        <source>failed</source>
        <translation>失敗</translation>
    </message>
    <message>
        <source>usage</source>
        <translation>使い方の誤り</translation>
    </message>
    <message>
        <source>up-to-date</source>
        <translation>最新</translation>
    </message>
    <message>
        <source>no-printer</source>
        <translation>プリンターなし</translation>
    </message>
    <message>
        <source>several-printers</source>
        <translation>複数のプリンター</translation>
    </message>
    <message>
        <source>printer-busy</source>
        <translation>プリンター使用中</translation>
    </message>
    <message>
        <source>not-compatible</source>
        <translation>非対応</translation>
    </message>
    <message>
        <source>time-out</source>
        <translation>タイムアウト</translation>
    </message>
    <message>
        <source>transfer-failed</source>
        <translation>転送失敗</translation>
    </message>
    <message>
        <source>library-missing</source>
        <translation>ライブラリなし</translation>
    </message>
    <message>
        <source>already-running</source>
        <translation>既に実行中</translation>
    </message>
    <message>
        <source>some-failed</source>
        <translation>一部失敗</translation>
    </message>
    <message>
        <source>stopped</source>
        <translation>中止</translation>
    </message>
    <message>
        <source>Another KORVEL QL-7 update tool is running (the window or the command line);
only one may drive the printer at a time.</source>
        <translation>別の KORVEL QL-7 アップデートツールが実行中です (ウィンドウかコマンドライン)。
プリンターを操作できるのは同時に1つだけです。</translation>
    </message>
    <message>
        <source>Another KORVEL QL-7 update tool is driving the printer at %1;
only one may drive a printer at a time.</source>
        <translation>別の KORVEL QL-7 アップデートツールが %1 のプリンターを操作中です。
1台のプリンターを操作できるのは同時に1つだけです。</translation>
    </message>
    <message>
        <source>Another KORVEL QL-7 update tool is driving a chosen printer (--printer or --all);
without --printer only one may run at a time.</source>
        <translation>別の KORVEL QL-7 アップデートツールが選択したプリンターを操作中です (--printer または --all)。
--printer なしでは同時に1つしか実行できません。</translation>
    </message>
    <message>
        <source>the package&apos;s settings are damaged; this copy of the tool cannot be used</source>
        <translation>パッケージの設定が壊れています。このツールは使用できません</translation>
    </message>
    <message>
        <source>Try &apos;%1 --help&apos; for more information.</source>
        <translation>詳しくは &apos;%1 --help&apos; を実行してください。</translation>
    </message>
    <message>
        <source>%1 cannot choose a printer: it does not export PrnChanDescribe.
--printer needs a vendor library that describes its printers.</source>
        <translation>%1 ではプリンターを選択できません: PrnChanDescribe がありません。
--printer には、プリンターの情報を出せるベンダーライブラリが必要です。</translation>
    </message>
    <message>
        <source>--history takes a number of records from 1 on, not &apos;%1&apos;</source>
        <translation>--history には 1 以上の件数を指定してください (&apos;%1&apos; は使えません)</translation>
    </message>
    <message>
        <source>--printer needs a location, as --list shows it (such as usb:1-3.2)</source>
        <translation>--printer には --list が表示する接続先を指定してください (usb:1-3.2 など)</translation>
    </message>
    <message>
        <source>--printer takes a location as --list shows it (such as usb:1-3.2), not &apos;%1&apos;</source>
        <translation>--printer には --list が表示する接続先を指定してください (usb:1-3.2 など)。&apos;%1&apos; は使えません</translation>
    </message>
    <message>
        <source>--all acts on every printer; it cannot be combined with %1</source>
        <translation>--all はすべてのプリンターが対象です。%1 とは併用できません</translation>
    </message>
    <message>
        <source>--list only looks at the printers; it cannot be combined with %1</source>
        <translation>--list はプリンターを表示するだけです。%1 とは併用できません</translation>
    </message>
    <message>
        <source>--history only reads the history; it cannot be combined with %1</source>
        <translation>--history は履歴を読むだけです。%1 とは併用できません</translation>
    </message>
    <message>
        <source>%1 must be the first argument</source>
        <translation>%1 は最初の引数にしてください</translation>
    </message>
    <message>
        <source>unknown option &apos;%1&apos;</source>
        <translation>不明なオプション &apos;%1&apos;</translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos;</source>
        <translation>予期しない引数 &apos;%1&apos;</translation>
    </message>
    <message>
        <source>(first argument only) skip the printer&apos;s identification and
the version comparison: a download sends the whole package</source>
        <translation>(最初の引数のみ) プリンターの識別とバージョン比較を
省略します。ダウンロードでパッケージ全体を送信します</translation>
    </message>
    <message>
        <source>after the check, update the printer when it needs it</source>
        <translation>確認後、必要ならプリンターを更新します</translation>
    </message>
    <message>
        <source>one JSON object per line on standard output for every event</source>
        <translation>イベントごとに1行の JSON オブジェクトを標準出力に書き出します</translation>
    </message>
    <message>
        <source>log every step of the check and the download on standard error</source>
        <translation>確認とダウンロードの各ステップを標準エラー出力に記録します</translation>
    </message>
    <message>
        <source>show the last N (10) checks and updates recorded on this
computer, oldest first, and exit; with --json as JSON lines</source>
        <translation>このコンピューターに記録された最新 N 件 (10) の確認と更新を
古い順に表示して終了します。--json では JSON 行で出力します</translation>
    </message>
    <message>
        <source>describe every KORVEL QL-7 printer the vendor library finds:
where it is plugged in, whether it can be opened and, if
not, why; with --json one object per printer per line.
Exit status 0 when it found one, 4 when none</source>
        <translation>ベンダーライブラリが見つけた KORVEL QL-7 プリンターを
すべて表示します: 接続先、オープン可否、不可ならその理由。
--json ではプリンターごとに1行の JSON オブジェクトで出力。
終了ステータスは、見つかれば 0、なければ 4</translation>
    </message>
    <message>
        <source>act on the printer plugged in at LOCATION only (as --list
shows it, such as usb:1-3.2); others may be updated beside it</source>
        <translation>接続先 LOCATION のプリンターだけを対象にします (--list の
表示のとおり、例: usb:1-3.2)。他のプリンターは並行して
更新できます</translation>
    </message>
    <message>
        <source>check, or with --download update, every printer --list
shows, all at once, and end with a table of the results</source>
        <translation>--list が表示するすべてのプリンターを同時に確認し
(--download では更新し)、最後に結果の表を表示します</translation>
    </message>
    <message>
        <source>show this help and exit</source>
        <translation>このヘルプを表示して終了します</translation>
    </message>
    <message>
        <source>show the version and exit</source>
        <translation>バージョンを表示して終了します</translation>
    </message>
    <message>
        <source>Usage:</source>
        <translation>使い方:</translation>
    </message>
    <message>
        <source>Checks the one connected KORVEL QL-7 printer and shows what the firmware
package installs and what the printer holds.</source>
        <translation>接続された1台の KORVEL QL-7 プリンターを確認し、ファームウェア
パッケージがインストールする内容とプリンター内の内容を表示します。</translation>
    </message>
    <message>
        <source>Exit status: 0 update available (check) or updated (--download), 1 other
failure, 2 usage error, 3 up to date, 4 no printer, 5 several printers,
6 printer busy or in error, 7 not compatible, 8 time-out, 9 failed transfer
or verification, 10 vendor library missing, 11 another update tool is
running, 12 (--all) not every printer ended updated, up to date or, when
checking, with an update available, 130 stopped with Ctrl-C.</source>
        <translation>終了ステータス: 0 更新あり (確認時) または更新済み (--download)、
1 その他の失敗、2 使い方の誤り、3 最新、4 プリンターなし、
5 複数のプリンター、6 プリンター使用中またはエラー、7 非対応、
8 タイムアウト、9 転送または照合の失敗、10 ベンダーライブラリなし、
11 別のアップデートツールが実行中、12 (--all) 更新済み・最新・
(確認時) 更新ありのいずれでもないプリンターがある、
130 Ctrl-C で中止。</translation>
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
