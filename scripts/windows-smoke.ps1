# Smoke test of Quirebind on a Windows machine with Microsoft Word (97 or
# later): Word makes three documents, the installed quirebind.exe merges them
# when driven by window messages as a user's clicks would, and Word reads the
# result back. Then what users meet with the Word they have: Word left open
# with a document holds the start until it is closed; a password-protected
# source fails alone, without Word asking for the password; and a Word kept
# busy by another client (saving copies of the document being built) while
# the run calls it still gives the whole result. Skipped, with exit code 0,
# where Word is not installed.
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
$protectedSource = Join-Path $work 'С паролем'
$result = Join-Path $work 'Итог\all.doc'
New-Item -ItemType Directory -Path $source, $protectedSource | Out-Null
$settingsKey = 'HKCU:\Software\Quirebind'
$settingsBackup = Join-Path $work 'settings.reg'
$hadSettings = Test-Path $settingsKey
if ($hadSettings) {
    Start-Process reg.exe -ArgumentList 'export', 'HKCU\Software\Quirebind', "`"$settingsBackup`"", '/y' -Wait -WindowStyle Hidden
}
$process = $null
$openWord = $null
$busy = $null

# Starts the program with nothing remembered and finds its controls.
function Start-Quirebind {
    Remove-Item -Path $settingsKey -Recurse -ErrorAction SilentlyContinue
    $script:process = Start-Process -FilePath $Program -PassThru
    $script:form = [IntPtr]::Zero
    for ($i = 0; $i -lt 300 -and $script:form -eq [IntPtr]::Zero; $i++) {
        Start-Sleep -Milliseconds 100
        $script:form = [QuirebindWindows]::MainWindow([uint32]$script:process.Id, 'g')
    }
    if ($script:form -eq [IntPtr]::Zero) { Fail 'the window captioned "g" did not appear' }
    $script:edit1 = $script:edit2 = $script:merge = $script:memo = [IntPtr]::Zero
    foreach ($w in [QuirebindWindows]::Children($script:form)) {
        $class = [QuirebindWindows]::ClassOf($w)
        $frame = [QuirebindWindows]::Text([QuirebindWindows]::GetParent($w))
        if ($class -eq 'Edit' -and [QuirebindWindows]::IsMultiLine($w)) { $script:memo = $w }
        elseif ($class -eq 'Edit' -and $frame -eq 'Исходная папка с документами Word') { $script:edit1 = $w }
        elseif ($class -eq 'Edit' -and $frame -eq 'Имя результирующего файла') { $script:edit2 = $w }
        elseif ($class -eq 'Button' -and [QuirebindWindows]::Text($w) -eq 'Слияние') { $script:merge = $w }
    }
    if ($script:edit1 -eq [IntPtr]::Zero -or $script:edit2 -eq [IntPtr]::Zero -or $script:merge -eq [IntPtr]::Zero -or
        $script:memo -eq [IntPtr]::Zero) {
        Fail 'the fields, the Merge button or the log were not found'
    }
}

function Stop-Quirebind {
    [QuirebindWindows]::PostMessage($script:form, [QuirebindWindows]::WM_CLOSE, [IntPtr]::Zero, [IntPtr]::Zero) | Out-Null
    if (-not $script:process.WaitForExit(15000)) { Fail 'the program did not end when closed' }
    $script:process = $null
}

# The log's lines once its last line starts with $start.
function WaitFor([string]$start, [int]$seconds) {
    $deadline = (Get-Date).AddSeconds($seconds)
    $lines = @()
    while ((Get-Date) -lt $deadline) {
        $text = [QuirebindWindows]::Text($script:memo)
        if ($null -ne $text) { $lines = @($text -split "`r`n" | Where-Object { $_ -ne '' }) }
        if ($lines.Count -gt 0 -and $lines[-1].StartsWith($start)) { return ,$lines }
        Start-Sleep -Milliseconds 250
    }
    Fail "no log line starting with `"$start`" within $seconds s; the log: $($lines -join ' | ')"
}

# Sets the fields to $folder and $result; the log once the check has
# reported on this folder (the folder's line, then $ready), or once it
# reports $verdict instead.
function Set-Job([string]$folder, [string]$verdict = $ready) {
    [QuirebindWindows]::SetText($script:edit1, $folder + '\')
    [QuirebindWindows]::SetText($script:edit2, $result)
    $deadline = (Get-Date).AddSeconds(30)
    do {
        $lines = @(WaitFor $verdict 30)
        if ($verdict -ne $ready -or ($lines.Count -ge 2 -and $lines[-2].StartsWith("В папке $folder\ "))) { return ,$lines }
        Start-Sleep -Milliseconds 250
    } while ((Get-Date) -lt $deadline)
    Fail "the check did not report on $folder; the log: $($lines -join ' | ')"
}

# Clicks Merge on a ready job; the lines the run logged. $whileRunning runs
# once the first document is being inserted.
function Invoke-Merge([string[]]$before, [scriptblock]$whileRunning = $null) {
    [QuirebindWindows]::PostMessage($script:merge, [QuirebindWindows]::BM_CLICK, [IntPtr]::Zero, [IntPtr]::Zero) | Out-Null
    if ($whileRunning) {
        WaitFor 'Вставляется ' 60 | Out-Null
        & $whileRunning
    }
    $log = @(WaitFor 'Word закрыт ' $MergeSeconds)
    $run = @($log | Select-Object -Skip $before.Count)
    Write-Host ("The run logged:`n  " + ($run -join "`n  "))
    return ,$run
}

function Assert-Run([string[]]$run, [string[]]$expected) {
    if ($run.Count -ne $expected.Count) { Fail "the run logged $($run.Count) lines, not $($expected.Count)" }
    for ($i = 0; $i -lt $expected.Count; $i++) {
        if (-not $run[$i].StartsWith($expected[$i])) { Fail "log line $($i + 1) is `"$($run[$i])`", not `"$($expected[$i])...`"" }
    }
}

# Word reads the result back: every document's text in order, each in a
# section of its own (next-page breaks), saved in Word's document format.
function Assert-Result([string[]]$names) {
    if (-not (Test-Path $result)) { Fail "no result at $result" }
    $reader = New-Object -ComObject Word.Application
    try {
        $merged = $reader.Documents.Open($result, $false, $true)
        $text = $merged.Content.Text
        $sections = $merged.Sections.Count
        $format = $merged.SaveFormat
        $merged.Close([ref]0)
    } finally {
        $reader.Quit()
        [Runtime.InteropServices.Marshal]::ReleaseComObject($reader) | Out-Null
    }
    $at = -1
    foreach ($name in $names) {
        $next = $text.IndexOf("Quirebind smoke $name")
        if ($next -le $at) { Fail "the text of $name is missing or out of order in the result" }
        $at = $next
    }
    if ($sections -ne $names.Count) { Fail "the result has $sections sections, not $($names.Count)" }
    if ($format -ne 0) { Fail "the result is saved in format $format, not Word's document format (0)" }
}

$ready = 'Все готово для проведения слияния.'
$names = 'a.doc', 'b.doc', 'c.doc'
$mergedLines = @("Формирование $result ") + ($names | ForEach-Object { "Вставляется $source\$_" }) +
               @("Записан $result ", 'Закрытие Word ', 'Word закрыт ')
try {
    # Three one-page documents in Word's own format (wdFormatDocument = 0),
    # and beside copies of them one that opens with a password only.
    foreach ($name in $names) {
        $doc = $word.Documents.Add()
        $doc.Content.Text = "Quirebind smoke $name"
        $doc.SaveAs([ref](Join-Path $source $name), [ref]0)
        $doc.Close()
        Copy-Item (Join-Path $source $name) $protectedSource
    }
    $doc = $word.Documents.Add()
    $doc.Content.Text = 'Quirebind smoke secret'
    $doc.Password = 'quirebind'
    $doc.SaveAs([ref](Join-Path $protectedSource 'b1.doc'), [ref]0)
    $doc.Close()
    $word.Quit()
    [Runtime.InteropServices.Marshal]::ReleaseComObject($word) | Out-Null
    $word = $null

    Start-Quirebind
    $before = Set-Job $source
    Assert-Run (Invoke-Merge $before) $mergedLines
    Stop-Quirebind
    Assert-Result $names
    Write-Host 'PASSED: three documents made by Word merged by Quirebind into one Word document, in order, on pages of their own.'

    # Word left open with a document, whatever its version titles the
    # window: the check holds the start until Word is closed.
    $openWord = New-Object -ComObject Word.Application
    $openWord.Visible = $true
    $openWord.Documents.Add() | Out-Null
    Start-Quirebind
    Set-Job $source 'Закройте все окна Microsoft Word' | Out-Null
    $openWord.Quit([ref]0)
    [Runtime.InteropServices.Marshal]::ReleaseComObject($openWord) | Out-Null
    $openWord = $null
    WaitFor $ready 30 | Out-Null
    Write-Host 'PASSED: an open Word holds the start, and the check is ready once Word is closed.'

    # A password-protected source fails alone; Word is never left waiting
    # for its password.
    $before = Set-Job $protectedSource
    $run = Invoke-Merge $before
    Assert-Run $run (@("Формирование $result ", "Вставляется $protectedSource\a.doc", "Вставляется $protectedSource\b.doc",
                       "Вставляется $protectedSource\b1.doc", "Ошибка вставки $protectedSource\b1.doc !!!",
                       "Вставляется $protectedSource\c.doc", "Записан $result ", 'Закрытие Word ', 'Word закрыт '))
    Assert-Result $names
    Write-Host 'PASSED: the protected source failed alone and the others were merged.'

    # Word kept busy by another client while the run calls it: from another
    # thread, copies of the document being built are saved (Word 2010 and
    # later) one after the other until the run ends, and Word rejects the
    # run's calls that come meanwhile.
    $before = Set-Job $source
    $stopBusy = Join-Path $work 'stop-busy'
    $busy = [PowerShell]::Create().AddScript({
        param($copy, $stop)
        $w = [Runtime.InteropServices.Marshal]::GetActiveObject('Word.Application')
        $saved = 0
        $lastError = ''
        while (-not (Test-Path $stop)) {
            # A call that Word rejects while it serves the run fails here.
            try { $w.ActiveDocument.Content.ExportFragment($copy, 0); $saved++ } catch { $lastError = "$_" }
        }
        "$saved copies saved; last refusal: $lastError"
    }).AddArgument((Join-Path $work 'busy-copy.doc')).AddArgument($stopBusy)
    $run = Invoke-Merge $before { $script:busyRun = $busy.BeginInvoke() }
    New-Item -ItemType File -Path $stopBusy | Out-Null
    try { Write-Host "The busy client: $($busy.EndInvoke($script:busyRun))" } catch { Write-Host "The busy client could not reach the run's Word: $_" }
    Assert-Run $run $mergedLines
    Stop-Quirebind
    Assert-Result $names
    Write-Host 'PASSED: the whole result from a Word kept busy by another client (see its count above).'
    exit 0
} finally {
    if ($busy -ne $null) { $busy.Dispose() }
    if ($openWord -ne $null) { $openWord.Quit([ref]0); [Runtime.InteropServices.Marshal]::ReleaseComObject($openWord) | Out-Null }
    if ($word -ne $null) { $word.Quit(); [Runtime.InteropServices.Marshal]::ReleaseComObject($word) | Out-Null }
    if ($process -ne $null -and -not $process.HasExited) { $process.Kill() }
    Remove-Item -Path $settingsKey -Recurse -ErrorAction SilentlyContinue
    if ($hadSettings) { Start-Process reg.exe -ArgumentList 'import', "`"$settingsBackup`"" -Wait -WindowStyle Hidden }
    Remove-Item -Recurse -Force $work -ErrorAction SilentlyContinue
}
