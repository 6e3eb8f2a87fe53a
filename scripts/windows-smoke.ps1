# Smoke test of Quirebind on a Windows machine with Microsoft Word (97 or
# later): Word makes three documents, the installed quirebind.exe merges them
# when driven by window messages as a user's clicks would, and Word reads the
# result back. Skipped, with exit code 0, where Word is not installed.
#
#   powershell -ExecutionPolicy Bypass -File scripts\windows-smoke.ps1 [-Program path\quirebind.exe]
#
# Exit code 0: passed or skipped; 1: failed. The remembered settings of
# Quirebind are saved before and put back afterwards.
param(
    [string]$Program = (Join-Path $env:LOCALAPPDATA 'Programs\Quirebind\quirebind.exe'),
    [int]$MergeSeconds = 180
)
$ErrorActionPreference = 'Stop'

Add-Type -TypeDefinition @'
using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;
using System.Text;

public static class QuirebindWindows {
    delegate bool EnumProc(IntPtr window, IntPtr data);
    [DllImport("user32.dll")] static extern bool EnumWindows(EnumProc proc, IntPtr data);
    [DllImport("user32.dll")] static extern bool EnumChildWindows(IntPtr parent, EnumProc proc, IntPtr data);
    [DllImport("user32.dll")] static extern uint GetWindowThreadProcessId(IntPtr window, out uint pid);
    [DllImport("user32.dll")] static extern bool IsWindowVisible(IntPtr window);
    [DllImport("user32.dll")] public static extern IntPtr GetParent(IntPtr window);
    [DllImport("user32.dll", CharSet = CharSet.Unicode)] static extern int GetClassName(IntPtr window, StringBuilder name, int size);
    [DllImport("user32.dll")] static extern int GetWindowLong(IntPtr window, int index);
    [DllImport("user32.dll", CharSet = CharSet.Unicode)]
    static extern IntPtr SendMessageTimeout(IntPtr window, uint message, IntPtr wParam, StringBuilder lParam,
                                            uint flags, uint timeout, out IntPtr result);
    [DllImport("user32.dll", CharSet = CharSet.Unicode)]
    static extern IntPtr SendMessage(IntPtr window, uint message, IntPtr wParam, string lParam);
    [DllImport("user32.dll")] public static extern bool PostMessage(IntPtr window, uint message, IntPtr wParam, IntPtr lParam);

    const uint WM_SETTEXT = 0x000C, WM_GETTEXT = 0x000D, WM_GETTEXTLENGTH = 0x000E;
    public const uint WM_CLOSE = 0x0010, BM_CLICK = 0x00F5;
    const int GWL_STYLE = -16, ES_MULTILINE = 0x0004;

    public static IntPtr MainWindow(uint pid, string caption) {
        IntPtr found = IntPtr.Zero;
        EnumWindows((w, d) => {
            uint owner;
            GetWindowThreadProcessId(w, out owner);
            if (owner == pid && IsWindowVisible(w) && Text(w) == caption) found = w;
            return found == IntPtr.Zero;
        }, IntPtr.Zero);
        return found;
    }
    public static List<IntPtr> Children(IntPtr parent) {
        var children = new List<IntPtr>();
        EnumChildWindows(parent, (w, d) => { children.Add(w); return true; }, IntPtr.Zero);
        return children;
    }
    public static string ClassOf(IntPtr window) {
        var name = new StringBuilder(64);
        GetClassName(window, name, name.Capacity);
        return name.ToString();
    }
    public static bool IsMultiLine(IntPtr window) { return (GetWindowLong(window, GWL_STYLE) & ES_MULTILINE) != 0; }
    // Null while the window's thread is busy in a handler.
    public static string Text(IntPtr window) {
        IntPtr length;
        if (SendMessageTimeout(window, WM_GETTEXTLENGTH, IntPtr.Zero, null, 2, 500, out length) == IntPtr.Zero) return null;
        var text = new StringBuilder(length.ToInt32() + 1);
        IntPtr copied;
        if (SendMessageTimeout(window, WM_GETTEXT, (IntPtr)text.Capacity, text, 2, 500, out copied) == IntPtr.Zero) return null;
        return text.ToString();
    }
    public static void SetText(IntPtr window, string text) { SendMessage(window, WM_SETTEXT, IntPtr.Zero, text); }
}
'@

function Fail([string]$why) { Write-Host "FAILED: $why"; exit 1 }

try {
    $word = New-Object -ComObject Word.Application
} catch {
    Write-Host 'SKIPPED: Microsoft Word is not installed ("Word.Application" cannot be created).'
    exit 0
}
if (-not (Test-Path $Program)) { $word.Quit(); Fail "no program at $Program (install Quirebind first, or pass -Program)" }

$work = Join-Path ([IO.Path]::GetTempPath()) ('quirebind-smoke-' + [Guid]::NewGuid().ToString('N').Substring(0, 8))
$source = Join-Path $work 'Документы'
$result = Join-Path $work 'Итог\all.doc'
New-Item -ItemType Directory -Path $source | Out-Null
$settingsKey = 'HKCU:\Software\Quirebind'
$settingsBackup = Join-Path $work 'settings.reg'
$hadSettings = Test-Path $settingsKey
if ($hadSettings) {
    Start-Process reg.exe -ArgumentList 'export', 'HKCU\Software\Quirebind', "`"$settingsBackup`"", '/y' -Wait -WindowStyle Hidden
}
$process = $null
try {
    # Three one-page documents in Word's own format (wdFormatDocument = 0).
    $names = 'a.doc', 'b.doc', 'c.doc'
    foreach ($name in $names) {
        $doc = $word.Documents.Add()
        $doc.Content.Text = "Quirebind smoke $name"
        $doc.SaveAs([ref](Join-Path $source $name), [ref]0)
        $doc.Close()
    }
    $word.Quit()
    [Runtime.InteropServices.Marshal]::ReleaseComObject($word) | Out-Null
    $word = $null

    Remove-Item -Path $settingsKey -Recurse -ErrorAction SilentlyContinue
    $process = Start-Process -FilePath $Program -PassThru
    $form = [IntPtr]::Zero
    for ($i = 0; $i -lt 300 -and $form -eq [IntPtr]::Zero; $i++) {
        Start-Sleep -Milliseconds 100
        $form = [QuirebindWindows]::MainWindow([uint32]$process.Id, 'g')
    }
    if ($form -eq [IntPtr]::Zero) { Fail 'the window captioned "g" did not appear' }
    $edit1 = $edit2 = $merge = $memo = [IntPtr]::Zero
    foreach ($w in [QuirebindWindows]::Children($form)) {
        $class = [QuirebindWindows]::ClassOf($w)
        $frame = [QuirebindWindows]::Text([QuirebindWindows]::GetParent($w))
        if ($class -eq 'Edit' -and [QuirebindWindows]::IsMultiLine($w)) { $memo = $w }
        elseif ($class -eq 'Edit' -and $frame -eq 'Исходная папка с документами Word') { $edit1 = $w }
        elseif ($class -eq 'Edit' -and $frame -eq 'Имя результирующего файла') { $edit2 = $w }
        elseif ($class -eq 'Button' -and [QuirebindWindows]::Text($w) -eq 'Слияние') { $merge = $w }
    }
    if ($edit1 -eq [IntPtr]::Zero -or $edit2 -eq [IntPtr]::Zero -or $merge -eq [IntPtr]::Zero -or $memo -eq [IntPtr]::Zero) {
        Fail 'the fields, the Merge button or the log were not found'
    }
    [QuirebindWindows]::SetText($edit1, $source + '\')
    [QuirebindWindows]::SetText($edit2, $result)

    # The log's lines once its last line starts with $start.
    function WaitFor([string]$start, [int]$seconds) {
        $deadline = (Get-Date).AddSeconds($seconds)
        $lines = @()
        while ((Get-Date) -lt $deadline) {
            $text = [QuirebindWindows]::Text($memo)
            if ($null -ne $text) { $lines = @($text -split "`r`n" | Where-Object { $_ -ne '' }) }
            if ($lines.Count -gt 0 -and $lines[-1].StartsWith($start)) { return ,$lines }
            Start-Sleep -Milliseconds 250
        }
        Fail "no log line starting with `"$start`" within $seconds s; the log: $($lines -join ' | ')"
    }
    $before = @(WaitFor 'Все готово для проведения слияния.' 30)
    [QuirebindWindows]::PostMessage($merge, [QuirebindWindows]::BM_CLICK, [IntPtr]::Zero, [IntPtr]::Zero) | Out-Null
    $log = @(WaitFor 'Word закрыт ' $MergeSeconds)
    $run = @($log | Select-Object -Skip $before.Count)
    Write-Host ("The run logged:`n  " + ($run -join "`n  "))
    $expected = @("Формирование $result ") + ($names | ForEach-Object { "Вставляется $source\$_" }) +
                @("Записан $result ", 'Закрытие Word ', 'Word закрыт ')
    if ($run.Count -ne $expected.Count) { Fail "the run logged $($run.Count) lines, not $($expected.Count)" }
    for ($i = 0; $i -lt $expected.Count; $i++) {
        if (-not $run[$i].StartsWith($expected[$i])) { Fail "log line $($i + 1) is `"$($run[$i])`", not `"$($expected[$i])...`"" }
    }
    [QuirebindWindows]::PostMessage($form, [QuirebindWindows]::WM_CLOSE, [IntPtr]::Zero, [IntPtr]::Zero) | Out-Null
    if (-not $process.WaitForExit(15000)) { Fail 'the program did not end when closed' }

    # Word reads the result back: every document's text in order, each in a
    # section of its own (next-page breaks), saved in Word's document format.
    if (-not (Test-Path $result)) { Fail "no result at $result" }
    $word = New-Object -ComObject Word.Application
    $merged = $word.Documents.Open($result, $false, $true)
    $text = $merged.Content.Text
    $sections = $merged.Sections.Count
    $format = $merged.SaveFormat
    $merged.Close([ref]0)
    $at = -1
    foreach ($name in $names) {
        $next = $text.IndexOf("Quirebind smoke $name")
        if ($next -le $at) { Fail "the text of $name is missing or out of order in the result" }
        $at = $next
    }
    if ($sections -ne 3) { Fail "the result has $sections sections, not 3" }
    if ($format -ne 0) { Fail "the result is saved in format $format, not Word's document format (0)" }
    Write-Host 'PASSED: three documents made by Word merged by Quirebind into one Word document, in order, on pages of their own.'
    exit 0
} finally {
    if ($word -ne $null) { $word.Quit(); [Runtime.InteropServices.Marshal]::ReleaseComObject($word) | Out-Null }
    if ($process -ne $null -and -not $process.HasExited) { $process.Kill() }
    Remove-Item -Path $settingsKey -Recurse -ErrorAction SilentlyContinue
    if ($hadSettings) { Start-Process reg.exe -ArgumentList 'import', "`"$settingsBackup`"" -Wait -WindowStyle Hidden }
    Remove-Item -Recurse -Force $work -ErrorAction SilentlyContinue
}
