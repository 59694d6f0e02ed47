' QEL.QELCalculator as a VBScript sees it: objects by both ProgIDs, properties by name in
' any letter case, output arguments by reference, the last error and its text after a
' failed call, and separate settings per object. Prints one line per check, then
' "N passed, N failed"; the exit code is the failures.
Option Explicit

Dim passed, failed
passed = 0
failed = 0

Sub Check(ok, what)
  If ok Then
    passed = passed + 1
    WScript.Echo "ok: " & what
  Else
    failed = failed + 1
    WScript.Echo "FAILED: " & what
  End If
End Sub

Function Near(value, expected)
  Near = Abs(value - expected) <= 1e-8 * Abs(expected)
End Function

Dim a, b
Set a = CreateObject("QEL.QELCalculator")
Set b = CreateObject("QEL.QELCalculator.6")

' IAPWS-IF97 check values at 3 MPa and 300 K (region 1).
Check Near(a.qelCPPT(3e6, 300), 4173.01218), "qelCPPT(3 MPa, 300 K)"
Check Near(a.QELHPT(3e6, 300), 115331.273), "qelHPT called in another letter case"
Check Near(b.qelwpt(3000000, 300), 1507.73921), "qelWPT with integer arguments"
Check a.qelWATERSTATEAREA(3e6, 300) = 1, "qelWATERSTATEAREA gives region 1"

Dim v, u, s, h, cv, w, dvdp, dudp, dsdp, dhdp, dvdt, dudt, dsdt, dhdt
s = "replaced by the output"
Check a.qelVUSHCVWDERPTPT(3e6, 300, v, u, s, h, cv, w, dvdp, dudp, dsdp, dhdp, dvdt, dudt, dsdt, dhdt) = 1, _
  "qelVUSHCVWDERPTPT succeeds"
Check Near(v, 0.00100215168) And Near(u, 112324.818) And Near(s, 392.294792) And Near(h, 115331.273) _
  And Near(w, 1507.73921), "its outputs v, u, s, h, w"
Check VarType(s) = vbDouble And VarType(dhdt) = vbDouble, "outputs are doubles"

' A failed call: -1, and the reason on the same object only.
Check a.qelCPPT(-1, 300) = -1, "qelCPPT(-1 Pa, 300 K) fails with -1"
Check a.qelGETLASTERROR = 2, "the last error is 2"
Check a.qelGETLASTERRORDESCRIPTION = "2. Parameters are out of range.", "its text"
Check a.qelGETLASTERRORDESCRIPTIONW = "2. Parameters are out of range.", "its wide text"
Check b.qelGETLASTERROR = 0, "the other object has no error"
Check b.qelGETLASTERRORDESCRIPTION = "0. No error occured.", "and the text of code 0"

' Settings belong to the object that set them.
Check a.qelSETTOLERANCE(1e-9) = 1e-9, "qelSETTOLERANCE returns the tolerance"
Check a.qelGETTOLERANCE = 1e-9, "the tolerance of the object that set it"
Check b.qelGETTOLERANCE = 2e-12, "the tolerance of the other object"
a.qelSETCHECKRANGEMODE 0
Check a.qelGETCHECKRANGEMODE = 0 And b.qelGETCHECKRANGEMODE = 1, "check-range modes apart"

' Wrong arguments are errors of the call.
Dim result
On Error Resume Next
result = a.qelCPPT("abc", 300)
Check Err.Number <> 0, "a text where a number belongs raises an error"
Err.Clear
result = a.qelCPPT(3e6)
Check Err.Number <> 0, "a missing argument raises an error"
Err.Clear
result = a.qelNOSUCHFUNCTION(1)
Check Err.Number <> 0, "an unknown method raises an error"
Err.Clear
On Error GoTo 0

Set a = Nothing
Set b = Nothing
WScript.Echo passed & " passed, " & failed & " failed"
WScript.Quit failed
