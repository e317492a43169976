//アクションコレクションクラス
// ZAV Setting 1.00 で書き出しました
function BeActions()
{
    //ここにペットのアクションを書きます。
    //this.ActionXX  → XXの部分は1からの連番でお願いします。
    //BeAction の引数説明
    //第一引数 : アクション時の画像 IMGタグのSRCで使用します。
    //第二引数 : アクション時のメッセージ
    //              ZAV_Type_AnchorMsg    : アンカータグの後にメッセージ
    //              ZAV_Type_AnchorMsgAft : アンカータグの前にメッセージ
    //              メッセージの設定
    //第三引数 : アクション時の移動
    //              ZAV_Type_NoMove : 移動しない
    //              ZAV_Type_Move   : マウスポインタへ近づく
    //第四引数 : 次のアクションへの間隔(msec)
    //this.Action1 = new BeAction(第一引数, 第二引数, 第三引数, 第四引数);
    //this.Action2 = new BeAction("http://example.com/hogehoge.gif", "サンプル", ZAV_Type_Move, ZAV_Act_S_time);
   this.Action1 = new BeAction("http://example.com/hoge3.gif", "サンプル", ZAV_Type_NoMove, ZAV_Act_S_time);
    
    return this;
}
//アクションクラス
function BeAction(_image, _message, _move, _time)
{
    this.Image      = _image;
    this.Message    = _message;
    this.Move       = _move;
    this.Time       = _time;
    
    return this;
}
