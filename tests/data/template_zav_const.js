//基本設定ファイル
// ZAV Setting 1.00 で書き出しました
var ZAV_Pet_Name            = "";                           //ペット名
var ZAV_Pet_Top             = 60;                           //ペット初期表示位置 Top
var ZAV_Pet_Left            = 10;                           //ペット初期表示位置 Left
var ZAV_Pet_Action_Count    = 1;                           //アクションの数
var ZAV_Pet_Use_Cookie      = 1;                            //クッキーの使用:1  不使用:0
var ZAV_Pet_Cookie_Date     = 30;                           //クッキーの有効期限(日数)
var ZAV_Pet_Default_Time    = 10000;                        //デフォルト時の次のアクションへの間隔
var ZAV_Pet_Default_Image   = "http://example.com/hoge1.gif";  //デフォルト時の画像
var ZAV_Pet_DD_Image        = "http://example.com/hoge2.gif";  //D&D時の画像
var ZAV_Pet_Message_Left    = 60;                           //メッセージ枠の表示位置 Left
var ZAV_Pet_Message_Top     = -60;                          //メッセージ枠の表示位置 Top

var ZAV_Cookie_Count_Msg    = "回目の訪問<br>ありがとうございます～";   //クッキー使用時のメッセージ
var ZAV_AnchorMsg_Msg       = "ってなんだろう？";           //アンカーの後ろのメッセージ
var ZAV_AnchorMsgAft_Msg    = "↓ここ行ってみる？<br>";     //アンカーの前のメッセージ

var ZAV_Act_S_time          = 6000;                         //次のアクションへの間隔
var ZAV_Move_Spd            = 400;                          //ペット移動時のスピード 値が小さいと早くなり、大きいと遅くなります
var ZAV_NextAct_Pst         = 50;                           //100にするとデフォルトと交互になります。

var ZAV_Msg_Border          = "1px solid black";            //メッセージ枠のborder設定
var ZAV_Msg_BackgroundColor = "white";                      //メッセージ枠の背景色
var ZAV_Msg_FontSize        = "9pt";                        //メッセージ枠のフォントサイズ
var ZAV_Msg_Width           = "120px";                      //メッセージ枠の横幅
var ZAV_Msg_Height          = "30px";                       //メッセージ枠の縦幅

var ZAV_Cookie_Exp          = 1000*60*60*24;                //クッキーの有効期限用定数
var ZAV_Cookie_Name         = "hoge_lumino_counter";       //クッキー名
var ZAV_Cookie_Digits       = 4;                            //４桁用

//以下定数のため編集しないようにしてください。
var ZAV_Type_NoMove         = 0;
var ZAV_Type_Move           = 1;

var ZAV_Type_NoMessage      = 0;
var ZAV_Type_AnchorMsg      = 1;
var ZAV_Type_AnchorMsgAft   = 2;

var ZAV_Img_Tag_ID          = "rupImgTagId";
var ZAV_Span_Tag_ID         = "rupSpanTagId";
var ZAV_Msg_Tag_ID          = "rupMsgTagId";
