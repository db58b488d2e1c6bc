#include "ports/OpenCodeTable.h"

// The two open codes that unlock a printer's update mode. They are fixed data
// of this installer: printers recognise them byte for byte, so never edit them.
const char COpenCodeTable::s_codes[COpenCodeTable::COUNT][COpenCodeTable::LENGTH + 1] = {
    "OPEN CODE="
    "^Us0vv9K){xO}{kZYW`DL:E;ukNZqQ&l,pYg<uh1qXuH5s!7dz"
    "#%[ezz[6Q:FFSeRbD8t#WlC@*ir%ghC{Y1JwmLr%$2>hznVJDp"
    "OobQ(2bS&d;2JCI3^z_>*|*EXi--_q6rbfMuU7+uIam>$bFhOx"
    "-77@4,DaL*AGo;b2PMA)Z6D:$K'[Kw11~#WHQkW]`w9P.-G'eT"
    "!AHgEdo#5Ft*%/'v9Nt#C+Y-oN3^8uq1Y>,VJL(c4z]ON'<n3s"
    "{0Pas3BU-}ifLb;t[MR+2Z),!{KQ3G}<fARh.Uj!2<,&&-4C.q"
    "sCQ}icM@A(q9.xpI_}0X'_bnD-Jd0)0iaRhO}d#HG$x.8++S*J"
    "V_2=7oqu@6=5RA@u3r4$_sR7:v'XV#;ZCI;!u=l9GA]dpS<R^d"
    "|X#.d](toM2KM(:=TnSB%Rq-fw9^Rk8OIb|},~)Uy]F>52~mLH"
    "=3OtzTLO/ReXEl):;r@F|J$b5ZJWs)3=#3Bya'ABogX2Pv-_=.",
    "OPEN CODE="
    "LHH@9%y{2r|59N=EX>ttqMa8=,9Y}2f,ZPrHftBKKx%/RsAD,v"
    "J6k|jQK`FS1aq^S#akrR5l{&jGOs(=%6}69'~];npV4WDx|CeN"
    "]kQAzYp`0.(:yf<AnoB72R:NJD:$rOp($eMahYJPvjU8HeaHto"
    "P<bodXW'7uLS1}5dK&N^XmxPzzAhDx;G^79fH=/LP(f=okm5.x"
    "jF'Y8=JC3*g|Qj=Dx2Uq}-&@F(Z(8H+_90q.4x]$h,uf*e*g=="
    "00nLy7]x9BH-7r!#Yd2{gtE=*uaQC|P<(*;%}Y(w2!.~Y>t5Lq"
    "BzyiN)=_L{axUM~$G8d:gx3=/QftSoj[/b1p{X&oHr^odW6t7I"
    "-wVC`|dtr4[*<CA-gJFtWrNQ{/4N1Ag>QL*Ev+2tQPI3OxOiPz"
    "][77=TT`<^0&x6@p>Jc!4G%JP@n;ReAD=6[,,AYqrz^i7MT.QY"
    "Q}c7c1GM;s5#!R0p|lR9t3x1B{@~D=m4+H/wy@XMjSYa/CHb2*",
};
